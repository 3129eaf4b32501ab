#include "app/hunter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/hit_receivers.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/look_controller.hpp"
#include "shooting/sniper_manager.hpp"

namespace app {

namespace {
constexpr float max_finger_step = 24.f; // pixels per frame, as a quick thumb moves
constexpr int hold_still = 18;          // frames the finger rests before it lifts
const glm::vec2 look_start{300.f, 360.f};
constexpr float head_shot_range = 160.f;
constexpr int watch_sway = 90; // frames of watching the mark come onto the crosshair
constexpr int settle_frames = 24;          // after a drag, for the view to catch up
// Seconds from deciding to the moment it counts: a correction (the drag, the finger resting,
// the settling) and a press (it lands a frame or two later).
constexpr float correction_lag = (4 + hold_still + settle_frames) / 60.f;
constexpr float press_lag = 2 / 60.f;

shooting::GunHandler* handler() {
    auto* h = engine::World::current().find_first<shooting::GunHandler>();
    return h;
}

float yaw_of(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitch_of(const glm::vec3& d) { return glm::degrees(std::asin(std::clamp(glm::normalize(d).y, -1.f, 1.f))); }
float wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees < -180.f) degrees += 360.f;
    return degrees;
}
} // namespace

void Hunter::say(const std::string& what) const { engine::log::info("Autoplay: " + what); }

bool Hunter::visible(engine::World& world, engine::GameObject& animal, glm::vec3& aim_point) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    // The biggest body part is the mark.
    float best = -1.f;
    for (game::Hit_Body* part : animal.get_components_in_children<game::Hit_Body>()) {
        if (dynamic_cast<game::Hit_Head*>(part)) continue;
        auto* c = part->game_object().get_component<engine::Collider>();
        if (!c) continue;
        const engine::Bounds b = c->bounds();
        const float size = b.extents.x * b.extents.y * b.extents.z;
        if (size > best) {
            best = size;
            aim_point = b.center;
        }
    }
    if (best < 0.f) return false;
    const glm::vec3 eye = cam->transform().position();
    // Close enough for a head shot, when the head shows.
    if (glm::distance(eye, aim_point) < head_shot_range)
        if (auto* head = animal.get_component_in_children<game::Hit_Head>())
            if (auto* c = head->game_object().get_component<engine::Collider>()) {
                const glm::vec3 h = c->bounds().center;
                auto hit = world.system<engine::Physics>().raycast(eye, glm::normalize(h - eye), glm::distance(eye, h) + 1.f);
                if (hit && hit->game_object.get() == &head->game_object()) aim_point = h;
            }
    const glm::vec3 to = aim_point - eye;
    const float distance = glm::length(to);
    auto hit = world.system<engine::Physics>().raycast(eye, to / distance, distance + 2.f);
    if (!hit || !hit->game_object) return false;
    auto* dm = hit->game_object->get_component_in_parent<game::DamageManager>();
    return dm && &dm->game_object() == &animal;
}

engine::GameObject* Hunter::pick_target(engine::World& world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const glm::vec3 f = cam->transform().forward();
    engine::GameObject* best = nullptr;
    float best_turn = 1e9f;
    for (game::DamageManager* dm : world.find_all<game::DamageManager>()) {
        if (dm->hp <= 0) continue;
        glm::vec3 p;
        if (!visible(world, dm->game_object(), p)) continue;
        // Standing animals first: they are the sure shots.
        float turn = std::abs(wrap(yaw_of(p - cam->transform().position()) - yaw_of(f)));
        if (auto* cc = dm->game_object().get_component<engine::CharacterController>();
            cc && glm::length(glm::vec2(cc->velocity().x, cc->velocity().z)) > 0.2f)
            turn += 90.f;
        if (turn < best_turn) {
            best_turn = turn;
            best = &dm->game_object();
        }
    }
    return best;
}

glm::vec3 Hunter::lead(engine::World& world, engine::GameObject& animal, const glm::vec3& mark, float lag) const {
    shooting::GunHandler* h = handler();
    shooting::Gun* gun = h ? h->current_gun() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!gun || !cam) return mark;
    glm::vec3 wind{0.f};
    if (auto* s = h->game_object().get_component<shooting::SniperManager>()) wind = s->wind();
    const glm::vec3 a = world.system<engine::Physics>().gravity() + wind;
    glm::vec3 velocity{0.f};
    if (auto* cc = animal.get_component<engine::CharacterController>()) velocity = cc->velocity();
    const glm::vec3 origin = cam->transform().position();
    // Where the mark will be once the finger has moved and the view has caught up.
    const glm::vec3 point = mark + velocity * lag;
    // Where to point so that the bullet, falling and drifting, meets the moving mark.
    float t = glm::distance(point, origin) / gun->muzzle_speed;
    glm::vec3 aim = point;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 meet = point + velocity * t;
        aim = meet - 0.5f * a * t * t;
        t = glm::distance(aim, origin) / gun->muzzle_speed;
    }
    return aim;
}

bool Hunter::drag_by(engine::World& world, float yaw_degrees, float pitch_degrees) {
    auto* look = world.find_first<shooting::LookController>();
    if (!look) return false;
    // The look controller turns 1.5 × its multiplier degrees per pixel of drag in all.
    const float per_pixel = 1.5f * look->horizontal_multiplier;
    const glm::vec2 move{yaw_degrees / per_pixel, pitch_degrees / per_pixel};
    if (glm::length(move) < 0.01f) return false;
    auto& input = world.system<engine::Input>();
    drag_id_ = input.free_touch_id();
    finger_ = look_start;
    finger_goal_ = look_start + move;
    hold_frames_ = 0;
    input.inject(engine::InputEvent::touch_down(drag_id_, finger_));
    return true;
}

void Hunter::continue_drag(engine::World& world) {
    if (drag_id_ < 0) return;
    auto& input = world.system<engine::Input>();
    const glm::vec2 gap = finger_goal_ - finger_;
    if (glm::length(gap) > 1e-4f) {
        const float step = std::min(glm::length(gap), max_finger_step);
        finger_ += gap / glm::length(gap) * step;
        input.inject(engine::InputEvent::touch_move(drag_id_, finger_));
        return;
    }
    if (++hold_frames_ < hold_still) {
        input.inject(engine::InputEvent::touch_move(drag_id_, finger_));
        return;
    }
    input.inject(engine::InputEvent::touch_up(drag_id_, finger_));
    drag_id_ = -1;
}

bool Hunter::press_fire(engine::World& world) {
    engine::FireButtonMarker* fire = engine::FireButtonMarker::shown_in(world);
    engine::GameObject* o = fire ? &fire->game_object() : nullptr;
    if (!o) return false;
    auto* rect = dynamic_cast<engine::RectTransform*>(&o->transform());
    if (!rect) return false;
    const engine::Rect r = world.system<engine::UiSystem>().screen_rect(*rect);
    const glm::vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    auto& input = world.system<engine::Input>();
    const int id = input.free_touch_id();
    input.inject(engine::InputEvent::touch_down(id, centre));
    input.inject(engine::InputEvent::touch_up(id, centre));
    return true;
}

void Hunter::set_slider(engine::World& world, float value) {
    engine::GameObject* o = world.find_object("Canvas/GamePlay/ZoomingSlider");
    auto* slider = o ? o->get_component<engine::Slider>() : nullptr;
    auto* rect = o ? dynamic_cast<engine::RectTransform*>(&o->transform()) : nullptr;
    if (!slider || !rect) return;
    const engine::Rect r = world.system<engine::UiSystem>().screen_rect(*rect);
    const float t = (value - slider->min_value()) / std::max(1e-6f, slider->max_value() - slider->min_value());
    const glm::vec2 p{r.x + r.width * 0.5f, r.y + r.height * std::clamp(t, 0.f, 1.f)};
    auto& input = world.system<engine::Input>();
    const int id = input.free_touch_id();
    input.inject(engine::InputEvent::touch_down(id, p));
    input.inject(engine::InputEvent::touch_up(id, p));
}

void Hunter::step(engine::World& world) {
    engine::Camera* cam = engine::Camera::main();
    shooting::GunHandler* h = handler();
    if (!cam || !h || !h->current_gun()) return;
    if (drag_id_ >= 0) {
        continue_drag(world);
        return;
    }
    engine::GameObject* target = target_.get();
    if (phase_ != Phase::choose && phase_ != Phase::wait && (!target || !target->active_in_hierarchy())) {
        phase_ = Phase::choose;
        target = nullptr;
    }
    const glm::vec3 eye = cam->transform().position();
    auto error_to = [&](glm::vec3& aim) {
        glm::vec3 mark;
        if (!target || !visible(world, *target, mark)) return false;
        aim = lead(world, *target, mark, correction_lag);
        return true;
    };

    switch (phase_) {
    case Phase::choose: {
        target = pick_target(world);
        if (!target) return;
        target_ = target;
        tries_ = 0;
        say("aim at " + target->path() + " " + std::to_string(int(glm::distance(eye, target->transform().position()))) +
            " units away");
        if (h->current_gun()->zooming()) set_slider(world, float(h->current_gun()->zoom_fov_levels.size() - 1));
        phase_ = Phase::turn;
        wait_frames_ = 30;
        return;
    }
    case Phase::turn: {
        if (--wait_frames_ > 0) return; // the scope comes down first
        glm::vec3 aim;
        if (!error_to(aim)) {
            phase_ = Phase::choose;
            return;
        }
        const glm::vec3 d = aim - eye;
        drag_by(world, wrap(yaw_of(d) - yaw_of(cam->transform().forward())),
                pitch_of(d) - pitch_of(cam->transform().forward()));
        phase_ = Phase::settle;
        wait_frames_ = 20;
        return;
    }
    case Phase::settle:
        if (--wait_frames_ > 0) return;
        {
            // More magnification for longer shots.
            float value = zoom_value;
            if (target) {
                const float d = glm::distance(target->transform().position(), eye);
                const float highest = float(h->current_gun()->zoom_fov_levels.size()) - 2.f;
                value = std::clamp(std::floor(d / 150.f), zoom_value, std::max(zoom_value, highest));
            }
            set_slider(world, value + 0.01f);
        }
        phase_ = Phase::zoom;
        wait_frames_ = 50; // the field of view eases in
        return;
    case Phase::zoom:
    case Phase::fine: {
        if (--wait_frames_ > 0) return;
        glm::vec3 mark;
        if (!target || !visible(world, *target, mark)) {
            phase_ = Phase::choose;
            return;
        }
        auto errors = [&](float lag, float& yaw_error, float& pitch_error) {
            const glm::vec3 d = lead(world, *target, mark, lag) - eye;
            yaw_error = wrap(yaw_of(d) - yaw_of(cam->transform().forward()));
            pitch_error = pitch_of(d) - pitch_of(cam->transform().forward());
        };
        // Fire when the crosshair is on the mark as it will be when the press lands; the view
        // sways, so watch it for a moment before correcting.
        float yaw_error, pitch_error;
        errors(press_lag, yaw_error, pitch_error);
        const float tolerance = glm::degrees(std::atan2(0.22f, glm::distance(mark, eye))); // well inside the mark
        if (std::abs(yaw_error) < tolerance && std::abs(pitch_error) < tolerance) {
            phase_ = Phase::fire;
            return;
        }
        // Keep watching while the mark closes on the crosshair (a runner coming into the lead,
        // the sway swinging back), for a while.
        const float miss = std::max(std::abs(yaw_error), std::abs(pitch_error));
        const bool closing = watch_frames_ > 0 && miss < last_miss_;
        last_miss_ = miss;
        if (++watch_frames_ < watch_sway && (miss < 4 * tolerance || closing)) return;
        watch_frames_ = 0;
        last_miss_ = 1e9f;
        if (++tries_ > 12) {
            phase_ = Phase::choose;
            return;
        }
        // Otherwise correct towards where it will be once the correction has settled.
        errors(correction_lag, yaw_error, pitch_error);
        drag_by(world, yaw_error, pitch_error);
        phase_ = Phase::fine;
        wait_frames_ = settle_frames;
        return;
    }
    case Phase::fire:
        if (!h->current_gun()->is_ready()) return;
        if (press_fire(world)) {
            ++shots_;
            say("fire");
        }
        phase_ = Phase::wait;
        wait_frames_ = 10;
        return;
    case Phase::wait: {
        if (--wait_frames_ > 0) return;
        // Until the bullet is gone and the bullet camera has let go.
        if (world.find_first<shooting::Bullet>()) return;
        if (auto* action = world.find_first<shooting::ActionCamera>(); action && action->in_action()) return;
        if (world.time().time_scale() < 0.9) return;
        // And until the view has settled after the recoil.
        if (auto* look = world.find_first<shooting::LookController>(); look && std::abs(look->recoil()) > 0.002f) return;
        phase_ = target && target->active_in_hierarchy() ? Phase::zoom : Phase::choose;
        wait_frames_ = 5;
        return;
    }
    }
}

} // namespace app
