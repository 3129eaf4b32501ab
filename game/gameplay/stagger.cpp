#include "game/gameplay/stagger.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace game {

namespace {
float smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
} // namespace

void Stagger::jolt(const glm::vec3& shot) {
    glm::vec3 away{shot.x, 0.f, shot.z};
    const float length = glm::length(away);
    away_ = length > 1e-5f ? away / length : glm::vec3(0.f);
    started_ = world().time().time();
    running_ = true;
}

glm::vec3 Stagger::shift_at(float t) const {
    // Out fast, back slowly; the dip comes a little after the jolt, as the legs give.
    if (t <= 0.f || t >= seconds) return glm::vec3(0.f);
    const float back = std::max(seconds - rise, 1e-3f);
    const float out = t < rise ? smooth(t / rise) : 1.f - smooth((t - rise) / back);
    const float down = t < 1.5f * rise ? smooth(t / (1.5f * rise)) : 1.f - smooth((t - 1.5f * rise) / (seconds - 1.5f * rise));
    return away_ * (jolt_distance * out) - glm::vec3(0, dip * down, 0);
}

void Stagger::apply(const glm::vec3& world_shift) {
    engine::Transform& self = transform();
    glm::vec3 local = world_shift;
    if (const engine::Transform* parent = self.parent()) local = glm::inverse(parent->rotation()) * world_shift;
    // A clip that wrote the position this frame gave the pose to add to; else it is where this left it.
    const glm::vec3 base = self.local_position() == written_ ? self.local_position() - applied_local_ : self.local_position();
    written_ = base + local;
    applied_local_ = local;
    world_offset_ = world_shift;
    self.set_local_position(written_);
}

void Stagger::on_late_frame() {
    if (!running_) return;
    const float t = float(world().time().time() - started_);
    apply(shift_at(t));
    if (t >= seconds) running_ = false;
}

void Stagger::on_disabled() {
    if (running_) apply(glm::vec3(0.f));
    running_ = false;
}

} // namespace game
