/*
 * Fires bullets and runs the gun's timing from stored deadlines rather than counters: the bolt,
 * the reload and the flash each end when the clock passes a time set earlier. fire() spends a
 * cartridge and sets the bolt deadline; on_frame() notices when it has passed, then starts a
 * pending reload or plays the bolt sound. on_frame() also eases the camera's zoom and passes
 * matching sensitivity and sway to the LookController found on the object or above it.
 */
#include "shooting/gun.hpp"

#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "shooting/bullet.hpp"
#include "shooting/look_controller.hpp"

namespace shooting {

void Gun::on_created() {
    ammo_ = magazine_size;
    // Start at the last, unzoomed entry: 3 for the four default levels, -1 for an empty list.
    zoom_index_ = int(zoom_fov_levels.size()) - 1;
}

void Gun::on_first_run() {
    // Captured once only, because on_frame() changes the camera's field of view and a later
    // reading would take a zoomed value as the start.
    if (engine::Camera* cam = view(); cam && !fov_captured_) {
        start_fov_ = cam->field_of_view;
        fov_captured_ = true;
    }
}

engine::Camera* Gun::view() const {
    if (engine::Camera* c = view_camera.get()) return c;
    return engine::Camera::main();
}

LookController* Gun::look() const { return game_object().get_component_in_parent<LookController>(); }

bool Gun::reloading() const { return world().time().time() < reload_until_; }
bool Gun::cycling() const { return world().time().time() < cycle_until_; }

bool Gun::is_ready() const {
    if (!is_active_and_enabled()) return false;
    const double now = world().time().time();
    // last_shot_ starts at -1e9, so the interval never holds back the first shot.
    return now - last_shot_ > fire_interval && !cycling() && !reloading() && ammo_ > 0;
}

float Gun::target_fov() const {
    // The index is stored unchecked, and the list may have been changed since, so it is checked
    // again before use.
    if (zooming_ && zoom_index_ >= 0 && zoom_index_ < int(zoom_fov_levels.size()))
        return zoom_fov_levels[std::size_t(zoom_index_)];
    return start_fov_;
}

bool Gun::set_zoom_index(int index) {
    zoom_index_ = index;
    // With four levels, 0 to 2 zoom and 3 does not. The size is cast to int first so that an empty
    // list gives -1 instead of wrapping round.
    zooming_ = index >= 0 && index < int(zoom_fov_levels.size()) - 1;
    return zooming_;
}

Bullet* Gun::fire(const engine::Ray& aim, const glm::vec3& wind) {
    if (!is_ready()) return nullptr;
    engine::World& w = world();
    const double now = w.time().time();
    last_shot_ = now;
    --ammo_;
    ++shots_;
    cycle_until_ = now + bolt_time;
    // The refill waits for the bolt. With the defaults, the fifth shot is followed by 0.8 s of
    // bolt and then about 2.5 s of reload.
    if (ammo_ <= 0) reload_pending_ = true;

    // Spread: a random direction within a cone of `spread` degrees around the aim.
    glm::vec3 direction = aim.direction;
    if (spread > 0.f) {
        float sx, sy;
        engine::random().inside_unit_circle(sx, sy);
        // Near the vertical, a cross product with world up would be almost zero, so +x takes over
        // as the hint.
        const glm::vec3 up_hint = std::abs(direction.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::normalize(glm::cross(up_hint, direction));
        const glm::vec3 up = glm::cross(direction, right);
        // Scales the unit disc to the cone's radius at distance 1: 0.02 degrees gives about
        // 0.00035, or 0.35 units at a range of 1000.
        const float t = std::tan(glm::radians(spread));
        direction = glm::normalize(direction + (right * sx + up * sy) * t);
    }

    Bullet* bullet = nullptr;
    if (bullet_template) {
        engine::GameObject& o = w.instantiate(*bullet_template);
        bullet = o.get_component<Bullet>();
        // The cartridge is already spent here; recoil, sound and flash still follow, and the
        // caller gets null.
        if (!bullet) {
            engine::log::error("Gun on " + game_object().path() + ": bullet template '" + bullet_template->name() +
                               "' has no Bullet");
            w.destroy(o);
        } else {
            bullet->damage = damage;
            bullet->hit_force = hit_force;
            bullet->launch(aim.origin, direction, muzzle_speed, wind);
        }
    }
    if (LookController* l = look()) l->kick(recoil);
    if (auto* source = get_component<engine::AudioSource>(); source && fire_sound) source->play_one_shot(fire_sound);
    if (engine::GameObject* flash = muzzle_flash.get()) {
        flash->set_active(true);
        // Real time, so slow motion does not stretch the flash.
        flash_until_ = w.time().real_time() + flash_seconds;
    }
    return bullet;
}

void Gun::on_frame() {
    engine::World& w = world();
    const double now = w.time().time();
    // Tries again each frame until a camera has been found to read the starting view from.
    if (!fov_captured_) on_first_run();
    if (engine::GameObject* flash = muzzle_flash.get(); flash && flash->active_self() && w.time().real_time() >= flash_until_)
        flash->set_active(false);
    // The bolt comes back, then an empty magazine is refilled.
    if (reload_pending_ && !cycling()) {
        reload_pending_ = false;
        // Zero marks the bolt as dealt with, so the branch below plays no bolt sound after the
        // last cartridge.
        cycle_until_ = 0;
        reload_until_ = now + reload_time;
        // Filled as the reload begins, so ammo() reads full during it; reloading() is what blocks
        // firing until the end.
        ammo_ = magazine_size;
        if (auto* source = get_component<engine::AudioSource>(); source && reload_sound) source->play_one_shot(reload_sound);
    } else if (shots_ > 0 && cycle_until_ > 0 && !cycling() && !reloading()) {
        cycle_until_ = 0; // the bolt closed this frame
        if (auto* source = get_component<engine::AudioSource>(); source && bolt_sound) source->play_one_shot(bolt_sound);
    }

    engine::Camera* cam = view();
    if (cam) cam->field_of_view += (target_fov() - cam->field_of_view) * 0.1f;
    if (LookController* l = look()) {
        // At sensitivity 1 and a field of view of 15 the multiplier is 0.24.
        const float m = zooming_ && cam ? look_sensitivity * 0.016f * cam->field_of_view : look_sensitivity;
        l->horizontal_multiplier = l->vertical_multiplier = m;
        // The sway is the same on screen at every magnification: fewer degrees when narrower.
        l->sway_amount = zooming_ && cam ? sway * cam->field_of_view / start_fov_ : 0.f;
    }
}

} // namespace shooting
