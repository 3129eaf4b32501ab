#include "app/hunter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/character_controller.hpp"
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
constexpr int hold_still = 8;           // frames the finger rests before it lifts
const glm::vec2 look_start{300.f, 360.f};
constexpr int watch_sway = 45;   // frames of watching the mark come onto the crosshair
constexpr int settle_frames = 12; // after a drag, for the view to catch up
constexpr int max_corrections = 12;
// Seconds from deciding to the moment it counts: a correction (the drag, the finger resting,
// the settling) and a press (it lands a frame or two later).
constexpr float correction_lag = (4 + hold_still + settle_frames) / 60.f;
constexpr float press_lag = 2 / 60.f;
// Share of a part's half size the crosshair may be off: the rest is for the spread and sway.
constexpr float aim_share = 0.7f;

float yaw_of(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
float pitch_of(const glm::vec3& d) { return glm::degrees(std::asin(std::clamp(glm::normalize(d).y, -1.f, 1.f))); }
float wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees < -180.f) degrees += 360.f;
    return degrees;
}
bool moving(engine::GameObject& animal) {
    auto* cc = animal.get_component<engine::CharacterController>();
    return cc && glm::length(glm::vec2(cc->velocity().x, cc->velocity().z)) > 0.2f;
}
} // namespace

void Hunter::say(const std::string& what) const { engine::log::info("Autoplay: " + what); }

engine::Collider* Hunter::visible_part(engine::World& world, engine::GameObject& animal) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const glm::vec3 eye = cam->transform().position();
    auto& physics = world.system<engine::Physics>();
    engine::Collider *best = nullptr, *head = nullptr;
    float best_size = -1.f;
    for (game::Hit_Body* part : animal.get_components_in_children<game::Hit_Body>()) {
        auto* c = part->game_object().get_component<engine::Collider>();
        if (!c || !c->is_active_and_enabled()) continue;
        const engine::Bounds b = c->bounds();
        const glm::vec3 to = b.center - eye;
        const float distance = glm::length(to);
        if (distance < 1e-3f) continue;
        auto hit = physics.raycast(eye, to / distance, distance + 2.f);
        if (!hit || hit->game_object.get() != &part->game_object()) continue;
        if (dynamic_cast<game::Hit_Head*>(part)) {
            head = c;
            if (distance < head_range) return c; // close enough for a head shot
        }
        const float size = std::min({b.extents.x, b.extents.z, b.extents.y}) * b.extents.y;
        if (size > best_size) {
            best_size = size;
            best = c;
        }
    }
    return best ? best : head;
}

engine::GameObject* Hunter::pick_target(engine::World& world, engine::Collider*& part) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const glm::vec3 f = cam->transform().forward();
    engine::GameObject* best = nullptr;
    float best_turn = 1e9f;
    for (game::DamageManager* dm : world.find_all<game::DamageManager>()) {
        if (dm->hp <= 0) continue;
        engine::Collider* c = visible_part(world, dm->game_object());
        if (!c) continue;
        // The nearest turn first, standing animals before runners: they are the sure shots.
        float turn = std::abs(wrap(yaw_of(c->bounds().center - cam->transform().position()) - yaw_of(f)));
        if (moving(dm->game_object())) turn += 90.f;
        if (turn < best_turn) {
            best_turn = turn;
            best = &dm->game_object();
            part = c;
        }
    }
    return best;
}

bool Hunter::mark_of_target(engine::World& world, glm::vec3& mark) {
    engine::GameObject* target = target_.get();
    if (!target || !target->active_in_hierarchy()) return false;
    engine::Collider* c = visible_part(world, *target);
    if (!c) return false;
    part_ = c;
    mark = c->bounds().center;
    return true;
}

glm::vec3 Hunter::lead(engine::World& world, engine::GameObject& animal, const glm::vec3& mark, float lag) const {
    auto* h = world.find_first<shooting::GunHandler>();
    shooting::Gun* gun = h ? h->current_gun() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!gun || !cam) return mark;
    glm::vec3 wind{0.f};
    if (auto* s = h->game_object().get_component_in_parent<shooting::SniperManager>()) wind = s->wind();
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

glm::vec2 Hunter::tolerance(const glm::vec3& eye) const {
    engine::Collider* c = part_.get();
    if (!c) return glm::vec2(0.f);
    const engine::Bounds b = c->bounds();
    const float distance = std::max(1.f, glm::distance(b.center, eye));
    const float across = std::min(b.extents.x, b.extents.z);
    return {glm::degrees(std::atan2(aim_share * across, distance)), glm::degrees(std::atan2(aim_share * b.extents.y, distance))};
}

void Hunter::errors_to(View& v, const glm::vec3& mark, float lag, float& yaw_error, float& pitch_error) const {
    const glm::vec3 d = lead(v.world, *target_, mark, lag) - v.eye;
    const glm::vec3 f = v.camera.transform().forward();
    yaw_error = wrap(yaw_of(d) - yaw_of(f));
    pitch_error = pitch_of(d) - pitch_of(f);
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

void Hunter::choose(View& v) {
    engine::Collider* part = nullptr;
    engine::GameObject* target = pick_target(v.world, part);
    if (!target) return;
    target_ = target;
    part_ = part;
    tries_ = 0;
    say("aim at " + target->path() + " " + std::to_string(int(glm::distance(v.eye, target->transform().position()))) +
        " units away");
    phase_ = Phase::turn;
    wait_frames_ = 0;
    // Out of the scope first when the animal is outside its view: the turn is quicker wide.
    shooting::Gun& gun = *v.guns.current_gun();
    const glm::vec3 d = part->bounds().center - v.eye;
    const glm::vec3 f = v.camera.transform().forward();
    const float off = std::max(std::abs(wrap(yaw_of(d) - yaw_of(f))), std::abs(pitch_of(d) - pitch_of(f)));
    if (gun.zooming() && off > v.camera.field_of_view * 0.4f) {
        if (auto* o = v.world.find_object("Canvas/GamePlay/ZoomingSlider"))
            if (auto* slider = o->get_component<engine::Slider>()) set_slider(v.world, slider->min_value());
        wait_frames_ = 20; // the scope comes down
    }
}

void Hunter::turn(View& v) {
    if (--wait_frames_ > 0) return;
    glm::vec3 mark;
    if (!mark_of_target(v.world, mark)) {
        phase_ = Phase::choose;
        return;
    }
    float yaw_error, pitch_error;
    errors_to(v, mark, correction_lag, yaw_error, pitch_error);
    drag_by(v.world, yaw_error, pitch_error);
    phase_ = Phase::zoom;
    slider_set_ = false;
}

void Hunter::zoom(View& v) {
    shooting::Gun& gun = *v.guns.current_gun();
    if (!slider_set_) {
        // Once the turn is made, the slider goes where the range wants it: more magnification
        // for longer shots.
        slider_set_ = true;
        glm::vec3 mark;
        if (!mark_of_target(v.world, mark)) {
            phase_ = Phase::choose;
            return;
        }
        const float highest = float(gun.zoom_fov_levels.size()) - 2.f;
        const float value =
            std::clamp(std::floor(glm::distance(mark, v.eye) / 150.f), zoom_value, std::max(zoom_value, highest));
        if (!gun.zooming() || std::lround(value) != gun.zoom_index()) set_slider(v.world, value + 0.01f);
        return;
    }
    // Until the field of view has eased in: the turn per pixel of drag follows it.
    if (std::abs(v.camera.field_of_view - gun.target_fov()) > 0.03f * gun.target_fov()) return;
    phase_ = Phase::aim;
    watch_frames_ = 0;
    last_miss_ = 1e9f;
}

void Hunter::aim(View& v) {
    if (--wait_frames_ > 0) return;
    glm::vec3 mark;
    if (!mark_of_target(v.world, mark)) {
        phase_ = Phase::choose;
        return;
    }
    // Fire when the crosshair is on the mark as it will be when the press lands.
    float yaw_error, pitch_error;
    errors_to(v, mark, press_lag, yaw_error, pitch_error);
    const glm::vec2 tol = tolerance(v.eye);
    if (std::abs(yaw_error) < tol.x && std::abs(pitch_error) < tol.y) {
        phase_ = Phase::fire;
        return;
    }
    // Keep watching while the mark closes on the crosshair (a runner coming into the lead,
    // the sway swinging back), for a while.
    const float miss = std::max(std::abs(yaw_error) / std::max(tol.x, 1e-6f), std::abs(pitch_error) / std::max(tol.y, 1e-6f));
    const bool closing = watch_frames_ > 0 && miss < last_miss_;
    last_miss_ = miss;
    if (++watch_frames_ < watch_sway && (miss < 3.f || closing)) return;
    watch_frames_ = 0;
    last_miss_ = 1e9f;
    if (++tries_ > max_corrections) {
        phase_ = Phase::choose;
        return;
    }
    // Otherwise correct towards where it will be once the correction has settled.
    errors_to(v, mark, correction_lag, yaw_error, pitch_error);
    drag_by(v.world, yaw_error, pitch_error);
    wait_frames_ = settle_frames;
}

void Hunter::fire(View& v) {
    if (!v.guns.current_gun()->is_ready()) return;
    if (press_fire(v.world)) {
        ++shots_;
        say("fire");
    }
    phase_ = Phase::wait;
    wait_frames_ = 10;
}

void Hunter::wait(View& v) {
    if (--wait_frames_ > 0) return;
    engine::World& world = v.world;
    // Until the bullet is gone and the bullet camera has let go.
    if (world.find_first<shooting::Bullet>()) return;
    if (auto* action = world.find_first<shooting::ActionCamera>(); action && action->in_action()) return;
    if (world.time().time_scale() < 0.9) return;
    // And until the view has settled after the recoil.
    if (auto* look = world.find_first<shooting::LookController>(); look && std::abs(look->recoil()) > 0.002f) return;
    engine::GameObject* target = target_.get();
    if (target && target->active_in_hierarchy()) {
        phase_ = Phase::aim;
        watch_frames_ = 0;
        last_miss_ = 1e9f;
    } else {
        phase_ = Phase::choose;
    }
    wait_frames_ = 0;
}

void Hunter::step(engine::World& world) {
    engine::Camera* cam = engine::Camera::main();
    auto* guns = world.find_first<shooting::GunHandler>();
    if (!cam || !guns || !guns->current_gun()) return;
    if (drag_id_ >= 0) {
        continue_drag(world);
        return;
    }
    engine::GameObject* target = target_.get();
    if (phase_ != Phase::choose && phase_ != Phase::wait && (!target || !target->active_in_hierarchy()))
        phase_ = Phase::choose;
    View v{world, *cam, *guns, cam->transform().position()};
    switch (phase_) {
    case Phase::choose: choose(v); return;
    case Phase::turn: turn(v); return;
    case Phase::zoom: zoom(v); return;
    case Phase::aim: aim(v); return;
    case Phase::fire: fire(v); return;
    case Phase::wait: wait(v); return;
    }
}

} // namespace app
