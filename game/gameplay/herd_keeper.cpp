#include "game/gameplay/herd_keeper.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/file_template.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/gameplay/enemy.hpp"

namespace game {

namespace {

// An animal still standing: it goes inactive the moment it falls, before it is destroyed.
bool standing(const engine::Transform& t) {
    return t.game_object().active_self() && t.game_object().get_component<DamageManager>() != nullptr;
}

// The cosine of the angle between the eye's heading and the way to `point`, seen from above;
// 1 when there is no heading (looking straight down) or no way (standing on it).
float heading_cosine(const engine::Transform& eye, const glm::vec3& point) {
    const glm::vec3 f = eye.forward();
    const glm::vec2 heading(f.x, f.z);
    const glm::vec2 to(point.x - eye.position().x, point.z - eye.position().z);
    const float hl = glm::length(heading), tl = glm::length(to);
    if (hl < 1e-4f || tl < 1e-4f) return 1.f;
    return glm::dot(heading, to) / (hl * tl);
}

} // namespace

void HerdKeeper::on_first_run() {
    engine::Transform* folder = herd.get();
    if (!folder) {
        engine::log::error("HerdKeeper on " + game_object().path() + " has no herd: nothing is kept stocked");
        return;
    }
    if (newcomers.empty())
        engine::log::warning("HerdKeeper on " + game_object().path() + " has no newcomers: a fallen animal stays gone");
    spots_.clear();
    engine::Physics& physics = world().system<engine::Physics>();
    for (int i = 0; i < folder->child_count(); ++i) {
        engine::Transform& t = folder->child(i);
        if (!standing(t)) continue;
        Spot spot;
        spot.position = t.position();
        spot.rotation = t.rotation();
        spot.target = spot.position;
        if (const Enemy* e = t.game_object().get_component<Enemy>()) {
            if (e->has_target()) spot.target = e->targetPosition;
            spot.state = e->state;
        }
        spots_.push_back(spot);
        // Its run's other end, facing back along it, where the ground is found under it (the
        // target point is at the height of the start); not on a face too steep to stand on.
        if (spot.target == spot.position) continue;
        const glm::vec3 above = spot.target + glm::vec3(0, 60, 0);
        const auto ground = physics.raycast(above, glm::vec3(0, -1, 0), 120.f);
        if (ground && ground->normal.y > 0.7f) {
            Spot back = spot;
            back.position = ground->point;
            back.target = spot.position;
            back.rotation = spot.rotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
            spots_.push_back(back);
        }
    }
    size_ = alive();
    owed_.reserve(std::size_t(size_));
    bodies_.reserve(std::size_t(std::max(0, bodiesKept)) + std::size_t(size_) + 1);
}

int HerdKeeper::alive() const {
    const engine::Transform* folder = herd.get();
    if (!folder) return 0;
    int n = 0;
    for (int i = 0; i < folder->child_count(); ++i) n += standing(folder->child(i));
    return n;
}

bool HerdKeeper::out_of_view(const glm::vec3& point) const {
    const engine::Camera* eye = lookout.get();
    if (!eye) return true;
    const float half_height = glm::radians(eye->field_of_view) / 2;
    const float half_width = std::atan(std::tan(half_height) * eye->aspect());
    const float limit = std::min(glm::pi<float>(), half_width + glm::radians(viewMargin));
    return std::acos(std::clamp(heading_cosine(eye->transform(), point), -1.f, 1.f)) > limit;
}

int HerdKeeper::hidden_spot() const {
    const engine::Transform* folder = herd.get();
    const engine::Camera* eye = lookout.get();
    int best = -1;
    float best_cosine = 2.f;
    for (std::size_t s = 0; s < spots_.size(); ++s) {
        const glm::vec3& p = spots_[s].position;
        if (!out_of_view(p)) continue;
        bool taken = false;
        for (int i = 0; folder && i < folder->child_count() && !taken; ++i) {
            const engine::Transform& t = folder->child(i);
            taken = standing(t) && glm::distance(t.position(), p) < spotClearance;
        }
        if (taken) continue;
        const float cosine = eye ? heading_cosine(eye->transform(), p) : -1.f;
        if (cosine < best_cosine) {
            best_cosine = cosine;
            best = int(s);
        }
    }
    return best;
}

void HerdKeeper::on_frame() {
    if (size_ == 0 || newcomers.empty() || !herd) return;
    const double now = world().time().time();
    // A kill owes one newcomer, due `delay` seconds after it.
    while (alive() + int(owed_.size()) < size_) owed_.push_back(now + double(delay));
    if (owed_.empty() || now < owed_.front()) return;
    const int spot = hidden_spot();
    if (spot < 0) return; // every free spot is in view: wait till the lookout turns
    owed_.erase(owed_.begin());
    bring(spots_[std::size_t(spot)]);
}

void HerdKeeper::bring(const Spot& spot) {
    const auto& made = newcomers[next_template_ % newcomers.size()];
    ++next_template_;
    if (!made) return;
    engine::GameObject& animal = engine::instantiate(*made, spot.position, spot.rotation, herd.get());
    ++arrivals_;
    if (Enemy* e = animal.get_component<Enemy>()) {
        e->targetPosition = spot.target; // read from its target point as it came to life
        e->state = spot.state;
        if (engine::Transform* point = e->targetTransform.get()) point->set_position(spot.target);
    }
    if (const DamageManager* d = animal.get_component<DamageManager>())
        if (d->deadbodyreplace) bodies_.push_back(d->deadbodyreplace);
    clear_old_bodies();
}

void HerdKeeper::clear_old_bodies() {
    std::erase_if(bodies_, [](const engine::Ref<engine::GameObject>& b) { return !b; });
    auto lying = [](const engine::Ref<engine::GameObject>& b) { return b->active_self(); };
    long extra = long(std::count_if(bodies_.begin(), bodies_.end(), lying)) - long(std::max(0, bodiesKept));
    for (auto it = bodies_.begin(); extra > 0 && it != bodies_.end();) {
        if (lying(*it)) {
            world().destroy(**it);
            it = bodies_.erase(it);
            --extra;
        } else {
            ++it;
        }
    }
}

} // namespace game
