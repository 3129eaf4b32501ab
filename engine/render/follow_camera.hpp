#pragma once
// A camera rig that keeps its object `distance` behind its target and `height` above it,
// looking at the target, placed after every frame's movement (late frame). Other components
// change `distance` to pull the camera in or out.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// Critically damped smoothing of `current` towards `target`: `velocity` is the speed carried
// from call to call, `smooth_time` roughly the time to get there. It never passes the target
// once it is heading for it; a carried speed away from the target first runs out.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt);

class FollowCamera : public Component {
public:
    std::string_view type_name() const override { return "FollowCamera"; }

    Ref<Transform> target;
    float distance = 6.5f;   // behind the target, along its backward direction
    float height = 2.f;      // above the target
    float look_height = 1.f; // the point looked at, above the target's origin

    // Where the rig puts its object for the current target and distance.
    glm::vec3 placement() const;
    void on_late_frame() override;
};

} // namespace engine
