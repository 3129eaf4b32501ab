#pragma once
// The game's rules inside the kit's action camera, on the camera's object: which preset a
// bullet gets (the first for the last animal of a level, the second for all others), and the
// scope overlay's steps around the bullet camera (hidden when a body part lies on the path;
// shown again after the reset when the zoom slider reads 0 or more).

#include "engine/core/component.hpp"

namespace game {

class ActionCameraRules : public engine::Component {
public:
    std::string_view type_name() const override { return "ActionCameraRules"; }
    void on_created() override;
};

// The preset index for a new bullet with `remaining` animals left.
int preset_for_animals_left(int remaining);

} // namespace game
