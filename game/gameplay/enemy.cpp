#include "game/gameplay/enemy.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

namespace game {

namespace {

// A zero vector stays zero instead of turning into NaNs (the animal stands on its end point).
glm::vec3 direction_to(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    return len > 1e-6f ? d / len : glm::vec3(0.f);
}

// The rotation whose forward (+z) is `dir`, with up as close to world up as it can be; the
// current rotation when there is no direction to face.
glm::quat look_rotation(const glm::vec3& dir, const glm::quat& current) {
    if (dir == glm::vec3(0.f)) return current;
    glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    return glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir));
}

float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

} // namespace

void Enemy::on_created() {
    if (engine::Transform* t = targetTransform.get()) {
        targetPosition = t->position();
        return;
    }
    has_target_ = false;
    engine::log::warning("Enemy on " + game_object().path() + " has no targetTransform: it stands idle where it is");
}

void Enemy::on_first_run() {
    if (!Myself) Myself = &game_object();
    characterController = get_component<engine::CharacterController>();
    collider_ = get_component<engine::Collider>();
    physics_ = &world().system<engine::Physics>();
    animation_ = Myself->get_component<engine::Animation>();
    if (engine::Animation* a = animation_.get()) a->play_queued(IdlePose);
    initialPosition = transform().position();
    if (!has_target_) targetPosition = initialPosition;
}

void Enemy::on_frame() {
    engine::Transform& self = transform();
    const double dt = world().time().delta();
    glm::vec3 position = self.position();

    // 1. At the target's z band the end points swap; x and y play no part.
    if (std::trunc(targetPosition.z) == std::trunc(position.z)) {
        tempPosition = targetPosition;
        targetPosition = initialPosition;
        initialPosition = tempPosition;
    }
    // 2.
    isGrounded = GroundChecking();
    // 3. The heading stays horizontal.
    targetPosition.y = position.y;
    // 4.
    glm::vec3 desired = direction_to(position, targetPosition);
    const glm::quat look = look_rotation(desired, self.rotation());
    // 5.
    const std::int32_t mode = has_target_ ? state : 1;
    if (mode == 0) {
        if (engine::Animation* a = animation_.get()) a->cross_fade(RunPose, 0.3f);
        self.set_rotation(glm::slerp(self.rotation(), look, clamp01(dt * 5)));
        desired = direction_to(self.position(), targetPosition);
        moveDirection = glm::mix(moveDirection, desired, clamp01(dt * Slip));
    } else if (mode == 1) {
        if (engine::Animation* a = animation_.get()) a->cross_fade(IdlePose, 0.3f);
        moveDirection = glm::vec3(0.f);
    }
    // 6. The vertical part carries the fall, scaled by Speed like the rest.
    moveDirection.y = fallvelocity;
    // 7.
    const glm::vec3 delta = moveDirection * Speed * float(dt);
    if (engine::CharacterController* cc = characterController.get())
        cc->move(delta);
    else
        self.translate(delta); // nothing to collide with: it still walks its path
    // 8. Not reset on landing: the last speed keeps pressing it into the ground.
    if (!isGrounded) fallvelocity += GravityMult * -90.f * float(dt);
}

bool Enemy::GroundChecking() {
    engine::Collider* c = collider_.get();
    if (!c) collider_ = c = get_component<engine::Collider>();
    if (!c) return false;
    if (engine::CharacterController* cc = characterController.get(); cc && cc->is_grounded()) return true;
    if (!physics_) physics_ = &world().system<engine::Physics>();
    const glm::vec3 from = c->bounds().center;
    return physics_->raycast(from, glm::vec3(0, -1, 0), DistanceToGround + 0.1f).has_value();
}

} // namespace game
