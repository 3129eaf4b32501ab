#pragma once
// Readouts on the gameplay overlay: the wind of the level being played (speed and an arrow
// turned to its direction as the player faces), and, while the scope is up, the range to
// whatever lies under the crosshair.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class AS_Environment;

class HuntReadouts : public engine::Component {
public:
    std::string_view type_name() const override { return "HuntReadouts"; }

    engine::Ref<engine::Text> windLabel;
    engine::Ref<engine::GameObject> windArrow;
    engine::Ref<engine::Text> rangeLabel;

    void on_frame() override;

private:
    const AS_Environment* environment();

    engine::Ref<AS_Environment> environment_; // the level's, found once it is active
    int shown_wind_ = -1, shown_range_ = -1; // tenths and whole units, to rewrite only on change
};

} // namespace game
