#include "shooting/bullet_follow_preset.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "shooting/bullet.hpp"

namespace shooting {

namespace {
// The horizontal right of a direction (y up, left-handed: +x of forward +z).
glm::vec3 right_of(const glm::vec3& forward) {
    // Up × forward: for forward (0, 0, 1) this gives (1, 0, 0). A vertical direction gives a zero
    // vector, which cannot be normalized, hence the fixed +x fallback.
    const glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), forward);
    return glm::length(r) > 1e-4f ? glm::normalize(r) : glm::vec3(1, 0, 0);
}
} // namespace

void BulletFollowPreset::shoot(Bullet& bullet) {
    ActionCamera* cam = camera.get();
    if (!cam) return;
    cam->place(bullet.position());
    cam->look_at(bullet.position() + bullet.forward());
    cam->set_fov_target(shoot_fov);
    if (!bullet.predicted_hit()) return;
    // First detection: a body part lies on the path.
    if (on_first_detection) on_first_detection();
    if (cam->in_action()) return;
    const glm::vec3 offset = right_of(bullet.forward()) * ZoomMulti - bullet.forward() * ZoomMulti;
    // What the bullet will strike is framed ahead of it, and followed if it moves on.
    const engine::RaycastHit& target = *bullet.predicted_hit();
    engine::GameObject* struck = target.game_object.get();
    cam->follow(bullet.transform(), offset, follow_seconds, true, struck ? &struck->transform() : nullptr, target.point);
    following_ = cam->follow_count();
    cam->slow_motion(slow_scale, slow_hold);
}

void BulletFollowPreset::on_bullet_step(Bullet& bullet) {
    ActionCamera* cam = camera.get();
    if (!cam || !bullet.predicted_hit() || !cam->in_action() || cam->follow_count() != following_) return;
    const float speed = glm::length(bullet.velocity());
    if (speed <= 0.f) return;
    const float left = glm::distance(bullet.position(), bullet.predicted_hit()->point) / speed;
    if (left > near_seconds) return;
    // Held while the target is near (each step renews it), so a long shot does not strike at
    // full speed once the first slow motion has run out.
    cam->slow_motion(near_scale, near_hold);
}

void BulletFollowPreset::on_hit(Bullet& bullet, const engine::RaycastHit& hit) {
    ActionCamera* cam = camera.get();
    if (!cam || !cam->in_action()) return;
    const glm::vec3 right = right_of(bullet.forward());
    const glm::vec3 from = hit.point - bullet.forward() * hit_view_distance - right * hit_view_distance * 0.6f +
                           glm::vec3(0, 0.8f, 0);
    // The strike is watched until the reset gives the view back, or the follow runs out.
    cam->watch(hit.point, from, std::max(double(hit_hold), cam->action_left()), -bullet.forward());
    cam->slow_motion(hit_scale, hit_hold);
}

void BulletFollowPreset::on_bullet_destroyed(Bullet&) {
    if (!is_active_and_enabled()) return;
    start_routine(reset_later());
}

engine::Routine BulletFollowPreset::reset_later() {
    co_await engine::wait_seconds(reset_delay);
    if (ActionCamera* cam = camera.get()) {
        cam->set_fov(reset_fov);
        // The view goes back to the player with the reset, unless another shot's follow has it.
        if (cam->watching() && cam->follow_count() == following_) cam->end_action();
    }
    if (on_reset) on_reset();
}

} // namespace shooting
