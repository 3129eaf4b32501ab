#include "shooting/action_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "shooting/bullet.hpp"

namespace shooting {

namespace {
constexpr int action_depth = 10; // above the player's view while in action
constexpr double settle = 0.001; // close enough to the target to snap
constexpr float surface_step = 0.05f; // off a struck surface, to look back at it
constexpr float view_radius = 0.04f;  // the near plane's reach round the camera, inside the step
} // namespace

void ActionCamera::on_created() {
    if (engine::Camera* cam = view()) {
        cam->depth = action_depth;
        fov_target_ = cam->field_of_view;
        cam->set_enabled(false);
    }
}

engine::Camera* ActionCamera::view() const { return get_component<engine::Camera>(); }

ActionPreset* ActionCamera::get_presets(Bullet& bullet) {
    if (presets.empty()) return nullptr;
    int index = choose_preset ? choose_preset(int(presets.size())) : 0;
    if (index >= int(presets.size()) && !warned_presets_) {
        // A scene with too few presets: the kill camera falls back to the first for every shot.
        warned_presets_ = true;
        engine::log::warning("ActionCamera on " + game_object().path() + " has " + std::to_string(presets.size()) +
                             " preset(s) but the rule asked for preset " + std::to_string(index + 1) +
                             "; using the first");
    }
    if (index >= int(presets.size())) index = 0;
    if (index < 0) return nullptr;
    ActionPreset* preset = presets[std::size_t(index)].get();
    if (!preset) return nullptr;
    preset->camera = this;
    bullet.set_preset(preset);
    preset->shoot(bullet);
    return preset;
}

void ActionCamera::enter_action() {
    if (engine::Camera* cam = view()) cam->set_enabled(true);
    in_action_ = true;
}

void ActionCamera::follow(engine::Transform& target, const glm::vec3& offset, double real_seconds, bool avoid,
                          engine::Transform* ahead, const glm::vec3& ahead_point) {
    enter_action();
    ++follows_;
    follow_target_ = &target;
    follow_offset_ = offset;
    follow_side_ = 0;
    ahead_ = ahead;
    ahead_offset_ = ahead ? ahead_point - ahead->position() : glm::vec3(0.f);
    avoid_ = avoid;
    watching_ = false;
    action_until_ = world().time().real_time() + real_seconds;
    place(follow_spot(target));
    frame_follow(target.position());
}

double ActionCamera::action_left() const {
    return in_action_ ? std::max(0.0, action_until_ - world().time().real_time()) : 0.0;
}

glm::vec3 ActionCamera::follow_spot(const engine::Transform& target) {
    const glm::vec3 subject = target.position();
    if (!avoid_) return subject + follow_offset_;
    // The offset as given, mirrored across the path, and straight back along it: the way the
    // subject came is open air.
    const glm::vec3 forward = target.forward();
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), forward);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    const glm::vec3 offsets[3] = {follow_offset_, follow_offset_ - 2.f * glm::dot(follow_offset_, side) * side,
                                  -forward * glm::length(follow_offset_)};
    engine::Transform* ahead = ahead_.get();
    const glm::vec3 ahead_point = ahead ? ahead->position() + ahead_offset_ : subject;
    // The side in use is kept while it serves, so the view does not jump from side to side.
    if (!open_spot(subject, offsets[follow_side_], ahead_point))
        for (int i = 0; i < 3; ++i)
            if (i != follow_side_ && open_spot(subject, offsets[i], ahead_point)) {
                follow_side_ = i;
                break;
            }
    return subject + offsets[follow_side_];
}

bool ActionCamera::open_spot(const glm::vec3& subject, const glm::vec3& offset, const glm::vec3& ahead) {
    const glm::vec3 spot = above_ground(subject + offset);
    const float wanted = glm::distance(subject, spot);
    if (glm::distance(subject, stop_short(subject, spot)) < min_reach_share * wanted) return false;
    if (!ahead_) return true;
    // What lies ahead can be seen from there: nothing stands between but what is around it.
    const glm::vec3 to = ahead - spot;
    const float length = glm::length(to);
    if (length < 1e-3f) return true;
    constexpr float around = 3.f; // the animal's own parts round the point
    auto hit = world().system<engine::Physics>().raycast(spot, to / length, length, engine::layers::default_raycast,
                                                         engine::QueryTriggers::ignore);
    return !hit || hit->distance > length - around;
}

glm::vec3 ActionCamera::above_ground(glm::vec3 p) {
    if (!terrain_) terrain_ = world().find_first<engine::TerrainCollider>();
    if (engine::TerrainCollider* terrain = terrain_.get(); terrain && terrain->valid())
        p.y = std::max(p.y, terrain->height_at(p.x, p.z) + avoid_clearance);
    return p;
}

float ActionCamera::edge_per_tan_half_fov(const glm::vec3& centre, const glm::vec3& direction) const {
    // Where a line from the centre of the view towards `direction` leaves the view's rectangle,
    // as a tangent off the centre, per unit of the tangent of half the vertical field of view:
    // the window's shape decides how far that is sideways.
    const engine::Camera* cam = view();
    const float aspect = cam ? cam->aspect() : 16.f / 9.f;
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), centre);
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    const glm::vec3 up = glm::cross(centre, right);
    const float a = std::abs(glm::dot(direction, right)), b = std::abs(glm::dot(direction, up));
    const float n = std::sqrt(a * a + b * b);
    if (n < 1e-6f) return std::min(aspect, 1.f);
    float k = 1e9f;
    if (a > 1e-6f * n) k = std::min(k, aspect * n / a);
    if (b > 1e-6f * n) k = std::min(k, n / b);
    return k;
}

void ActionCamera::frame_follow(const glm::vec3& subject) {
    fov_floor_ = 0.f;
    engine::Transform* ahead = ahead_.get();
    engine::Camera* cam = view();
    const glm::vec3 eye = transform().position();
    glm::vec3 to_subject = subject - eye, to_ahead = ahead ? ahead->position() + ahead_offset_ - eye : glm::vec3(0.f);
    if (!cam || !ahead || glm::length(to_subject) < 1e-4f || glm::length(to_ahead) < 1e-4f) {
        look_at(subject);
        return;
    }
    to_subject = glm::normalize(to_subject);
    to_ahead = glm::normalize(to_ahead);
    const float apart = std::acos(std::clamp(glm::dot(to_subject, to_ahead), -1.f, 1.f));
    const float k = edge_per_tan_half_fov(to_ahead, to_subject);
    // The narrowest view that holds the subject at its share of the way to the edge and what
    // lies ahead at its own, on either side of the centre: the edge's tangent e with
    // atan(subject_share e) + atan(ahead_share e) = apart (rising in e).
    float lo = 0.f, hi = 2.f * std::tan(glm::radians(widest_fov) * 0.5f) * k;
    for (int i = 0; i < 24; ++i) {
        const float e = 0.5f * (lo + hi);
        (std::atan(subject_share * e) + std::atan(ahead_share * e) < apart ? lo : hi) = e;
    }
    fov_floor_ = std::min(widest_fov, glm::degrees(2.f * std::atan(hi / k)));
    // Widened at once, so what lies ahead never slips out while the view eases.
    if (cam->field_of_view < fov_floor_) cam->field_of_view = fov_floor_;
    // From what lies ahead, turned towards the subject just as far as keeps the subject inside
    // its share of the view.
    const float edge = std::tan(glm::radians(cam->field_of_view) * 0.5f) * k;
    const float limit = std::atan(subject_share * edge);
    glm::vec3 direction = to_ahead;
    if (apart > limit) {
        const glm::vec3 across = glm::normalize(to_subject - glm::dot(to_subject, to_ahead) * to_ahead);
        const float turn = apart - limit;
        direction = std::cos(turn) * to_ahead + std::sin(turn) * across;
    }
    look_at(eye + direction);
}

void ActionCamera::watch(const glm::vec3& point, const glm::vec3& from, double real_seconds, const glm::vec3& approach) {
    enter_action();
    follow_target_.reset();
    ahead_.reset();
    fov_floor_ = 0.f;
    watching_ = true;
    watch_point_ = point;
    watch_approach_ = glm::length(approach) > 1e-4f ? glm::normalize(approach) : glm::vec3(0.f);
    watch_from_ = avoid_ ? best_view_of(point, from) : from;
    action_until_ = world().time().real_time() + real_seconds;
    place(watch_from_);
    look_at(point);
}

glm::vec3 ActionCamera::best_view_of(const glm::vec3& point, const glm::vec3& from) {
    // Where it wants to be, the same on the other side of the shot, and back along the way the
    // shot came: the one that sees the point from furthest away frames it best.
    const glm::vec3 up{0, 1, 0};
    const glm::vec3 offset = from - point;
    glm::vec3 candidates[3] = {from, from, from};
    int count = 1;
    if (glm::length(watch_approach_) > 0.f) {
        const glm::vec3 along = glm::dot(offset, watch_approach_) * watch_approach_;
        const glm::vec3 side = offset - along - glm::dot(offset - along, up) * up;
        candidates[count++] = from - 2.f * side;
        candidates[count++] = point + watch_approach_ * glm::length(offset) + up * glm::dot(offset, up);
    }
    glm::vec3 best = from;
    float best_reach = -1.f;
    for (int i = 0; i < count; ++i) {
        const float reach = glm::distance(point, stop_short(watch_anchor(candidates[i]), candidates[i]));
        if (reach > best_reach + 0.05f) {
            best_reach = reach;
            best = candidates[i];
        }
    }
    return best;
}

glm::vec3 ActionCamera::watch_anchor(const glm::vec3& wanted) const {
    // A watched point lies on the struck surface: start just off it, on the side the shot came
    // from when that is known.
    glm::vec3 d = glm::length(watch_approach_) > 0.f ? watch_approach_ : wanted - watch_point_;
    const float length = glm::length(d);
    return length > 1e-6f ? watch_point_ + d / length * surface_step : watch_point_;
}

void ActionCamera::look_at(const glm::vec3& point) {
    if (glm::distance(point, transform().position()) > 1e-4f) transform().look_at(point);
}

void ActionCamera::place(const glm::vec3& position) {
    glm::vec3 p = position;
    if (avoid_ && in_action_) {
        // Never look at the shot from under the ground.
        p = clear_of_colliders(above_ground(p));
        // Stopped short of a rise between it and its subject, it still keeps its height over the
        // ground, where nothing else stands.
        const glm::vec3 lifted = above_ground(p);
        if (lifted != p) {
            overlaps_.clear();
            if (world().system<engine::Physics>().overlap_sphere(lifted, view_radius, overlaps_, engine::layers::all,
                                                                 engine::QueryTriggers::ignore) == 0)
                p = lifted;
        }
    }
    transform().set_position(p);
}

glm::vec3 ActionCamera::stop_short(const glm::vec3& anchor, const glm::vec3& wanted) {
    glm::vec3 d = wanted - anchor;
    const float length = glm::length(d);
    if (length <= 1e-4f) return wanted;
    d /= length;
    if (auto hit = world().system<engine::Physics>().raycast(anchor, d, length, engine::layers::all,
                                                              engine::QueryTriggers::ignore))
        return anchor + d * std::max(0.f, hit->distance - surface_clearance);
    return wanted;
}

glm::vec3 ActionCamera::clear_of_colliders(const glm::vec3& wanted) {
    // The line from what is framed to where the camera wants to be: the camera stops short of
    // the first surface on it, so it always looks from outside.
    glm::vec3 anchor = transform().position();
    if (engine::Transform* target = follow_target_.get()) anchor = target->position();
    else if (watching_) anchor = watch_anchor(wanted);
    const glm::vec3 p = stop_short(anchor, wanted);
    // A line that starts inside something sees none of it: then stay where it was, outside.
    auto& physics = world().system<engine::Physics>();
    overlaps_.clear();
    if (physics.overlap_sphere(p, view_radius, overlaps_, engine::layers::all, engine::QueryTriggers::ignore) > 0) {
        overlaps_.clear();
        if (physics.overlap_sphere(transform().position(), view_radius, overlaps_, engine::layers::all,
                                   engine::QueryTriggers::ignore) == 0)
            return transform().position();
    }
    return p;
}

void ActionCamera::slow_motion(float scale, double hold_real_seconds) {
    slow_scale_ = scale;
    slow_until_ = world().time().real_time() + hold_real_seconds;
    world().time().set_time_scale(scale);
    last_written_ = world().time().time_scale();
    owns_scale_ = true;
}

void ActionCamera::set_fov(float degrees) {
    fov_target_ = degrees;
    if (engine::Camera* cam = view()) cam->field_of_view = degrees;
}

void ActionCamera::end_action() {
    in_action_ = false;
    watching_ = false;
    follow_target_.reset();
    ahead_.reset();
    fov_floor_ = 0.f;
    if (engine::Camera* cam = view()) cam->set_enabled(false);
}

bool ActionCamera::slow_motion_running() const { return world().time().real_time() < slow_until_; }

float ActionCamera::time_scale_target() const { return slow_motion_running() ? slow_scale_ : 1.f; }

void ActionCamera::ease_time_scale() {
    engine::Time& time = world().time();
    const double now = time.time_scale();
    // Someone else set the scale since (a pause, a result screen, a resume): theirs now.
    if (now != last_written_) owns_scale_ = false;
    if (slow_motion_running()) owns_scale_ = true;
    if (other_time_system && !owns_scale_) return;
    // Someone else froze time (pause, result screen): leave it frozen.
    if (now == 0.0 && last_written_ != 0.0) return;
    const double target = time_scale_target();
    double next = now + (target - now) * 0.5;
    if (std::abs(next - target) < settle) next = target;
    if (next != now) time.set_time_scale(next);
    last_written_ = time.time_scale();
    if (!slow_motion_running() && last_written_ == target) owns_scale_ = false; // back to normal speed
}

void ActionCamera::on_late_frame() {
    ease_time_scale();
    if (engine::Camera* cam = view())
        cam->field_of_view += (std::max(fov_target_, fov_floor_) - cam->field_of_view) * fov_ease;
    if (!in_action_) return;
    if (world().time().real_time() >= action_until_) {
        end_action();
        return;
    }
    if (engine::Transform* target = follow_target_.get()) {
        place(follow_spot(*target));
        frame_follow(target->position());
    } else if (watching_) {
        // Animals walk on: the spot is checked again every frame.
        place(watch_from_);
        look_at(watch_point_);
    }
}

} // namespace shooting
