#pragma once
// Two small helpers for the advert and consent pages of the scene data: switching panels
// on and off from a control, and a label that shows a stored balance.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class GameObject;
}

namespace game {

// `Switch` hides every object of `hide`, then shows every object of `show`.
class PanelSwitch : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> show;
    std::vector<engine::Ref<engine::GameObject>> hide;

    void Switch();
};

// `label` reads `prefix` followed by the stored integer under `key`, each time the object is
// shown and on `Refresh` (bind it after the control's handler that changes the value).
class StoredValueLabel : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    std::string key = "coins";
    std::string prefix;

    void on_enabled() override { Refresh(); }
    void Refresh();
};

} // namespace game
