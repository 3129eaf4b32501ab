/*
 * Flies a bullet from launch to impact. launch() stores the starting state and look_ahead()
 * searches the coming path once; on_physics_step() does nothing before that, then moves the bullet
 * and ray-casts until it strikes something or its lifetime runs out. A strike goes to deliver(),
 * which informs the preset, the receivers and the struck hierarchy before destroying the bullet.
 */
#include "shooting/bullet.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/type_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/hit_receiver.hpp"

namespace shooting {

namespace {
constexpr float look_ahead_step = 0.02f; // seconds of flight per look-ahead segment

bool has_receiver(const engine::RaycastHit& hit) {
    engine::GameObject* o = hit.game_object.get();
    return o && o->get_component<HitReceiver>() != nullptr;
}
} // namespace

glm::vec3 Bullet::position_after(const glm::vec3& origin, const glm::vec3& velocity, const glm::vec3& acceleration,
                                 float t) {
    return origin + velocity * t + 0.5f * acceleration * t * t;
}

// Wind is added as an acceleration, untouched by gravity_scale, so its drift grows with the square
// of the flight time.
glm::vec3 Bullet::acceleration() const { return world().system<engine::Physics>().gravity() * gravity_scale + wind_; }

glm::vec3 Bullet::position() const { return transform().position(); }

glm::vec3 Bullet::forward() const {
    const float speed = glm::length(velocity_);
    return speed > 1e-6f ? velocity_ / speed : transform().forward();
}

void Bullet::launch(const glm::vec3& origin, const glm::vec3& direction, float speed, const glm::vec3& wind) {
    // A zero direction cannot be normalized, so it falls back to +z.
    const glm::vec3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 0, 1);
    velocity_ = dir * speed;
    wind_ = wind;
    firing_point_ = origin;
    fired_at_ = world().time().time();
    launched_ = true;
    transform().set_position(origin);
    transform().look_at(origin + dir);
    // Runs last because it reads the firing point, velocity and wind set above.
    look_ahead();
}

void Bullet::look_ahead() {
    predicted_.reset();
    auto& physics = world().system<engine::Physics>();
    const glm::vec3 a = acceleration();
    glm::vec3 from = firing_point_;
    float travelled = 0.f;
    // At 500 units per second a segment is about 10 long, so 2000 units take about 200 segments;
    // the cap of 4096 ends the search of a slow bullet after some 82 seconds of flight.
    for (int i = 1; travelled < look_ahead_distance && i < 4096; ++i) {
        const glm::vec3 to = position_after(firing_point_, velocity_, a, look_ahead_step * float(i));
        const glm::vec3 seg = to - from;
        const float len = glm::length(seg);
        if (len < 1e-6f) break;
        const float reach = std::min(len, look_ahead_distance - travelled);
        if (auto hit = physics.raycast(from, seg / len, reach, hit_mask)) {
            if (has_receiver(*hit)) predicted_ = *hit;
            return; // whatever is struck first stops the bullet
        }
        travelled += len;
        from = to;
    }
}

void Bullet::on_physics_step() {
    if (!launched_ || hit_) return;
    const double now = world().time().time();
    if (now - fired_at_ > lifetime) {
        world().destroy(game_object());
        // Stops further steps; has_hit() therefore also reads true for a bullet that ran out of
        // time.
        hit_ = true; // spent
        return;
    }
    const float dt = float(world().time().fixed_delta());
    if (dt <= 0.f) return;
    const glm::vec3 a = acceleration();
    const glm::vec3 from = transform().position();
    // Uses the velocity from the start of the step, so it must precede the update below. From rest
    // with a = -10 and dt = 0.02 the drop is 0.002; updating first would make it 0.006.
    const glm::vec3 to = from + velocity_ * dt + 0.5f * a * dt * dt;
    velocity_ += a * dt;
    const glm::vec3 seg = to - from;
    const float len = glm::length(seg);
    if (len > 1e-6f) {
        // The ray spans the whole step, so a thin collider between the two positions is still
        // struck.
        if (auto hit = world().system<engine::Physics>().raycast(from, seg / len, len, hit_mask)) {
            transform().set_position(hit->point);
            deliver(*hit);
            return;
        }
    }
    transform().set_position(to);
    if (len > 1e-6f) transform().look_at(to + seg);
    if (ActionPreset* p = preset_.get()) p->on_bullet_step(*this);
}

void Bullet::deliver(const engine::RaycastHit& hit) {
    // Set before the callbacks, so has_hit() is already true for the preset and the receivers.
    hit_ = true;
    if (ActionPreset* p = preset_.get()) p->on_hit(*this, hit);
    if (engine::GameObject* struck = hit.game_object.get()) {
        if (!struck->get_component<HitReceiver>()) leave_impact(hit);
        for (HitReceiver* r : struck->get_components<HitReceiver>()) r->on_hit(hit, *this);
        // "ApplyDamage" up the struck hierarchy, for targets that listen for it by name.
        auto& registry = engine::TypeRegistry::global();
        // Starts at the struck object itself, so a part with a receiver is offered "ApplyDamage"
        // as well as on_hit.
        for (engine::Transform* t = &struck->transform(); t; t = t->parent())
            for (const auto& c : t->game_object().components())
                registry.invoke(*c, "ApplyDamage", engine::HandlerArg(float(damage)));
    }
    engine::send_message(game_object(), "DoHit");
    world().destroy(game_object());
}

void Bullet::leave_impact(const engine::RaycastHit& hit) {
    if (!impact_effect) return;
    engine::GameObject& impact = world().instantiate(*impact_effect);
    impact.transform().set_position(hit.point);
    if (glm::length(hit.normal) > 1e-5f) impact.transform().look_at(hit.point + hit.normal);
    world().destroy(impact, impact_lifetime);
}

// Follows a timeout as well as a hit, so a preset can get this without an on_hit before it.
void Bullet::on_destroyed() {
    if (ActionPreset* p = preset_.get()) p->on_bullet_destroyed(*this);
}

} // namespace shooting
