#pragma once
// Marks the player's object, which also carries the touch controls.

#include "engine/core/component.hpp"

namespace game {

class Player : public engine::Component {
public:
    void on_created() override;
};

// Switches the touch controls on the player's object on or off; nothing when the player or
// its controls are missing (free roaming without them, or a scene under test).
void set_touch_controls_enabled(bool on);

} // namespace game
