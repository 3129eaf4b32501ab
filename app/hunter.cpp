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
#include "engine/ui/controls.hpp"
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
// Heights up a part's middle, as shares of its half height, looked at when its middle is hidden.
constexpr float up_the_middle[] = {0.f, 0.3f, -0.3f, 0.6f, -0.6f, 0.85f};
constexpr double min_hidden = 0.5; // seconds out of sight before it counts as gone
constexpr double max_watch = 20.0; // seconds to wait for a hidden one to show again
constexpr double set_aside_seconds = 8.0;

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

bool Hunter::sight_of(engine::World& world, const glm::vec3& eye, engine::GameObject& animal, Sight& out) const {
    auto& physics = world.system<engine::Physics>();
    const auto shows = [&](const glm::vec3& point, engine::GameObject& part) {
        const glm::vec3 to = point - eye;
        const float distance = glm::length(to);
        if (distance < 1e-3f) return false;
        auto hit = physics.raycast(eye, to / distance, distance + 2.f);
        return hit && hit->game_object.get() == &part;
    };
    Sight best, head;
    float best_size = -1.f;
    for (game::Hit_Body* part : animal.get_components_in_children<game::Hit_Body>()) {
        auto* c = part->game_object().get_component<engine::Collider>();
        if (!c || !c->is_active_and_enabled()) continue;
        const engine::Bounds b = c->bounds();
        Sight s{c, b.center, std::min(b.extents.x, b.extents.z), b.extents.y, int(std::size(up_the_middle))};
        if (!shows(b.center, part->game_object())) {
            // Not the middle: perhaps its top over a crest or its bottom under a branch. Aim at
            // the middle of what shows, with only that much room.
            float low = 1.f, high = -1.f;
            s.shown = 0;
            for (float k : up_the_middle)
                if (k != 0.f && shows(b.center + glm::vec3(0.f, k * b.extents.y, 0.f), part->game_object())) {
                    low = std::min(low, k);
                    high = std::max(high, k);
                    ++s.shown;
                }
            if (s.shown == 0) continue;
            s.mark = b.center + glm::vec3(0.f, 0.5f * (low + high) * b.extents.y, 0.f);
            s.half_height = std::max(0.15f, 0.5f * (high - low)) * b.extents.y;
        }
        const float distance = glm::distance(b.center, eye);
        if (dynamic_cast<game::Hit_Head*>(part)) {
            head = s;
            if (distance < head_range) { // close enough for a head shot
                out = s;
                return true;
            }
        }
        const float size = s.across * s.half_height;
        if (size > best_size) {
            best_size = size;
            best = s;
        }
    }
    out = best.part ? best : head;
    return out.part != nullptr;
}

Hunter::Track& Hunter::track_of(engine::GameObject& animal) {
    for (Track& t : tracks_)
        if (t.animal.get() == &animal) return t;
    tracks_.push_back(Track{});
    tracks_.back().animal = &animal;
    return tracks_.back();
}

void Hunter::observe(const View& v, engine::GameObject& animal, const Sight* sight) {
    Track& t = track_of(animal);
    if (!sight) {
        t.hidden_at = v.now;
        return;
    }
    // A new showing once it was seen hidden for a while: it comes and goes at a rhythm. Only
    // one watched from its start tells when they come.
    if (t.hidden_at > t.seen_at && v.now - t.seen_at > min_hidden) {
        t.watched = v.now - t.hidden_at < 1.5 / 60.0;
        if (t.watched) {
            if (t.shown_at > -1e8) {
                const double gap = v.now - t.shown_at;
                t.period = t.period > 0 ? std::min(t.period, gap) : gap; // the shortest: some go unseen
                t.last_showing = t.seen_at - t.shown_at;
            }
            t.shown_at = v.now;
            t.best.shown = -1;
        }
    }
    t.seen_at = v.now;
    // The best view: most of it showing, and of those the highest, as a head at the top of its
    // rise over a crest.
    const float height = sight->part->bounds().center.y;
    if ((t.watched || !t.best.part) &&
        (sight->shown > t.best.shown || (sight->shown == t.best.shown && height > t.best_height))) {
        t.best_height = height;
        t.best = *sight;
        t.best_at = v.now;
    }
}

engine::GameObject* Hunter::pick_target(View& v, Sight& sight) {
    const glm::vec3 f = v.camera.transform().forward();
    engine::GameObject* best = nullptr;
    float best_turn = 1e9f;
    for (game::DamageManager* dm : v.world.find_all<game::DamageManager>()) {
        if (dm->hp <= 0) continue;
        Sight s;
        const bool seen = sight_of(v.world, v.eye, dm->game_object(), s);
        observe(v, dm->game_object(), seen ? &s : nullptr);
        if (!seen) continue;
        // The nearest turn first, standing animals before runners: they are the sure shots. One
        // that could not be aimed at lately comes after all the others.
        float turn = std::abs(wrap(yaw_of(s.mark - v.eye) - yaw_of(f)));
        if (moving(dm->game_object())) turn += 90.f;
        if (track_of(dm->game_object()).set_aside_until > v.now) turn += 1000.f;
        if (turn < best_turn) {
            best_turn = turn;
            best = &dm->game_object();
            sight = s;
        }
    }
    return best;
}

engine::GameObject* Hunter::pick_hidden() {
    Track* best = nullptr;
    for (Track& t : tracks_) {
        auto* dm = t.animal ? t.animal->get_component<game::DamageManager>() : nullptr;
        if (!dm || dm->hp <= 0 || !t.animal->active_in_hierarchy() || !t.best.part) continue;
        if (!best || t.set_aside_until < best->set_aside_until ||
            (t.set_aside_until == best->set_aside_until && t.seen_at > best->seen_at))
            best = &t;
    }
    return best ? best->animal.get() : nullptr;
}

bool Hunter::mark_of_target(glm::vec3& mark, bool& seen) {
    engine::GameObject* target = target_.get();
    if (!target || !target->active_in_hierarchy()) return false;
    Sight s = sight_now_;
    seen = seen_now_;
    if (!seen) {
        const Track& t = track_of(*target);
        if (!t.best.part) return false;
        s = t.best;
    }
    sight_ = s;
    mark = s.mark;
    return true;
}

void Hunter::set_aside(View& v, double seconds) {
    if (engine::GameObject* target = target_.get()) {
        track_of(*target).set_aside_until = v.now + seconds;
        say("leave " + target->path() + " for now");
    }
    phase_ = Phase::choose;
}

bool Hunter::keep_watching(View& v, const Track& t) {
    if (v.now - t.seen_at < min_hidden) return true; // a blink: behind a trunk for a step
    if (v.now - watch_began_ > max_watch) return false;
    // Another in sight comes first; this one is come back to later.
    Sight s;
    for (game::DamageManager* dm : v.world.find_all<game::DamageManager>())
        if (dm->hp > 0 && &dm->game_object() != t.animal.get() && sight_of(v.world, v.eye, dm->game_object(), s))
            return false;
    return true;
}

float Hunter::flight_time(View& v, const glm::vec3& mark) const {
    shooting::Gun* gun = v.guns.current_gun();
    return glm::distance(mark, v.eye) / std::max(1.f, gun ? gun->muzzle_speed : 1.f);
}

void Hunter::ambush(View& v, const Track& t) {
    float yaw_error, pitch_error;
    errors_to(v, t.best.mark, press_lag, true, yaw_error, pitch_error);
    const glm::vec2 tol = tolerance(v.eye, t.best.mark);
    const bool on = std::abs(yaw_error) < tol.x && std::abs(pitch_error) < tol.y;
    if (t.period > 0) {
        // The next best view after the bullet could get there.
        const double arrive = v.now + press_lag + flight_time(v, t.best.mark);
        const double next = t.best_at + std::ceil((arrive - t.best_at) / t.period - 0.5) * t.period;
        const double early = next - arrive;
        // Near enough the best view: it shows for a while around it.
        if (on && std::abs(early) < std::max(0.6 / 60.0, 0.25 * t.last_showing)) {
            phase_ = Phase::fire;
            return;
        }
        if (early > -0.1 && early < correction_lag + 0.1) return; // no corrections so close to it
    }
    if (!on && ++watch_frames_ > settle_frames) {
        watch_frames_ = 0;
        errors_to(v, t.best.mark, correction_lag, true, yaw_error, pitch_error);
        drag_by(v.world, yaw_error, pitch_error);
        wait_frames_ = settle_frames;
    }
}

glm::vec3 Hunter::lead(engine::World& world, engine::GameObject& animal, const glm::vec3& mark, float lag, bool still) const {
    auto* h = world.find_first<shooting::GunHandler>();
    shooting::Gun* gun = h ? h->current_gun() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!gun || !cam) return mark;
    glm::vec3 wind{0.f};
    if (auto* s = h->game_object().get_component_in_parent<shooting::SniperManager>()) wind = s->wind();
    const glm::vec3 a = world.system<engine::Physics>().gravity() + wind;
    glm::vec3 velocity{0.f};
    if (auto* cc = animal.get_component<engine::CharacterController>(); cc && !still) velocity = cc->velocity();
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

glm::vec2 Hunter::tolerance(const glm::vec3& eye, const glm::vec3& mark) const {
    if (!sight_.part) return glm::vec2(0.f);
    const float distance = std::max(1.f, glm::distance(mark, eye));
    return {glm::degrees(std::atan2(aim_share * sight_.across, distance)),
            glm::degrees(std::atan2(aim_share * sight_.half_height, distance))};
}

void Hunter::errors_to(View& v, const glm::vec3& mark, float lag, bool still, float& yaw_error, float& pitch_error) const {
    const glm::vec3 d = lead(v.world, *target_, mark, lag, still) - v.eye;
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

bool Hunter::press_fire(engine::World& world) { return engine::press_shown(world, engine::ControlKind::fire); }

void Hunter::set_slider(engine::World& world, float value) {
    engine::Slider* slider = engine::shown_zoom_slider(world);
    auto* rect = slider ? dynamic_cast<engine::RectTransform*>(&slider->transform()) : nullptr;
    if (!rect) return;
    const engine::Rect r = world.system<engine::UiSystem>().screen_rect(*rect);
    const float t = (value - slider->min_value()) / std::max(1e-6f, slider->max_value() - slider->min_value());
    const glm::vec2 p{r.x + r.width * 0.5f, r.y + r.height * std::clamp(t, 0.f, 1.f)};
    auto& input = world.system<engine::Input>();
    const int id = input.free_touch_id();
    input.inject(engine::InputEvent::touch_down(id, p));
    input.inject(engine::InputEvent::touch_up(id, p));
}

void Hunter::choose(View& v) {
    Sight sight;
    engine::GameObject* target = pick_target(v, sight);
    bool seen = target != nullptr;
    // None in sight: wait where one that hid was last seen.
    if (!target) target = pick_hidden();
    if (!target) return;
    if (!seen) sight = track_of(*target).best;
    target_ = target;
    sight_ = sight;
    tries_ = 0;
    watch_began_ = v.now;
    say((seen ? "aim at " : "wait for ") + target->path() + " " +
        std::to_string(int(glm::distance(v.eye, target->transform().position()))) + " units away");
    phase_ = Phase::turn;
    wait_frames_ = 0;
    // Out of the scope first when the animal is outside its view: the turn is quicker wide.
    shooting::Gun& gun = *v.guns.current_gun();
    const glm::vec3 d = sight.mark - v.eye;
    const glm::vec3 f = v.camera.transform().forward();
    const float off = std::max(std::abs(wrap(yaw_of(d) - yaw_of(f))), std::abs(pitch_of(d) - pitch_of(f)));
    if (gun.zooming() && off > v.camera.field_of_view * 0.4f) {
        if (engine::Slider* slider = engine::shown_zoom_slider(v.world)) set_slider(v.world, slider->min_value());
        wait_frames_ = 20; // the scope comes down
    }
}

void Hunter::turn(View& v) {
    if (--wait_frames_ > 0) return;
    glm::vec3 mark;
    bool seen = false;
    if (!mark_of_target(mark, seen)) {
        phase_ = Phase::choose;
        return;
    }
    float yaw_error, pitch_error;
    errors_to(v, mark, correction_lag, !seen, yaw_error, pitch_error);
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
        bool seen = false;
        if (!mark_of_target(mark, seen)) {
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
    bool seen = false;
    if (!mark_of_target(mark, seen)) {
        phase_ = Phase::choose;
        return;
    }
    const Track& t = track_of(*target_);
    if (!seen) {
        if (!keep_watching(v, t)) {
            set_aside(v, set_aside_seconds);
            return;
        }
        ambush(v, t);
        return;
    }
    // One that shows for less than the bullet's flight is gone before it gets there: it is
    // fired at from hiding, on its rhythm.
    if (t.period > 0 && t.last_showing < flight_time(v, mark) + 0.2) {
        ambush(v, t);
        return;
    }
    // Fire when the crosshair is on the mark as it will be when the press lands.
    float yaw_error, pitch_error;
    errors_to(v, mark, press_lag, false, yaw_error, pitch_error);
    const glm::vec2 tol = tolerance(v.eye, mark);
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
        set_aside(v, set_aside_seconds); // another first, this one later
        return;
    }
    // Otherwise correct towards where it will be once the correction has settled.
    errors_to(v, mark, correction_lag, false, yaw_error, pitch_error);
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
    View v{world, *cam, *guns, cam->transform().position(), world.time().time()};
    engine::GameObject* target = target_.get();
    // The target is watched every frame, turning or not: when it shows and for how long.
    seen_now_ = false;
    if (phase_ != Phase::choose && target && target->active_in_hierarchy()) {
        seen_now_ = sight_of(world, v.eye, *target, sight_now_);
        observe(v, *target, seen_now_ ? &sight_now_ : nullptr);
    }
    if (drag_id_ >= 0) {
        continue_drag(world);
        return;
    }
    if (phase_ != Phase::choose && phase_ != Phase::wait && (!target || !target->active_in_hierarchy()))
        phase_ = Phase::choose;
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
