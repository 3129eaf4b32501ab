#include "engine/render/follow_camera.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
    if (!(dt > 0)) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.f / smooth_time;
    const float x = omega * dt;
    // A close fit of exp(-x), good for the step lengths of frames.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Heading for the target and past it: stop on it.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

glm::vec3 FollowCamera::placement() const {
    const Transform& t = *target;
    return t.position() - t.forward() * distance + glm::vec3(0, height, 0);
}

void FollowCamera::on_late_frame() {
    if (!target) return;
    transform().set_position(placement());
    transform().look_at(target->position() + glm::vec3(0, look_height, 0));
}

} // namespace engine
