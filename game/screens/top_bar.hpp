#pragma once
// The strip on menu pages with the total score and the coin balance from the stored progress,
// refreshed each time it shows.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace game {

class UITopBar : public engine::Component {
public:
    engine::Ref<engine::Text> score;
    engine::Ref<engine::Text> coins;

    void on_first_run() override { Refresh(); }
    void on_enabled() override { Refresh(); }

private:
    void Refresh();
};

} // namespace game
