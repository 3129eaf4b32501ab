/*
 * Each frame turns the level's wind, the camera's heading and rays through the middle of the view
 * into the overlay's readouts. on_frame handles the wind first, then the centre mark and the range
 * last, because the range part returns early when its label is missing or the scope is down.
 * Whether the scope is up is read from the gameplay overlay's scope object. measure_range gives
 * the raw metres of this frame; on_frame decides whether they show now or wait.
 */
#include "game/controls/hunt_readouts.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/core/game_manager.hpp"
#include "game/gameplay/as_environment.hpp"
#include "game/screens/ui_manager.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/hit_receiver.hpp"

namespace game {

const AS_Environment* HuntReadouts::environment() {
    // Looked for again only while none is active: a level's environment wakes with its level.
    AS_Environment* env = environment_.get();
    // env is set along with the reference, so this same call returns what was found. It may be
    // null, and on_frame then takes the wind as zero.
    if (!env || !env->is_active_and_enabled()) environment_ = env = world().find_first<AS_Environment>();
    return env;
}

void HuntReadouts::on_frame() {
    engine::World& w = world();
    engine::Camera* cam = engine::Camera::main();
    const AS_Environment* env = environment();
    const glm::vec3 wind = env ? env->WindSpeed : glm::vec3(0.f);
    const float speed = glm::length(wind);
    if (engine::Text* label = windLabel.get()) {
        // Compared in tenths, so the text is rebuilt only when its shown digit changes: 3.06 and
        // 3.14 both give 31, "Wind 3.1".
        const int tenths = int(std::lround(speed * 10.f));
        if (tenths != shown_wind_) {
            shown_wind_ = tenths;
            char line[32];
            std::snprintf(line, sizeof line, "Wind %.1f", double(tenths) / 10.0);
            label->set_text(line);
        }
    }
    if (engine::GameObject* arrow = windArrow.get(); arrow && cam) {
        // Angle of the wind relative to where the player looks, on screen: up is straight ahead.
        const glm::vec3 f = cam->transform().forward();
        const float view_yaw = std::atan2(f.x, f.z);
        const float wind_yaw = std::atan2(wind.x, wind.z);
        // A calm or a purely vertical wind has no bearing to show, so the arrow hides.
        arrow->set_active(speed > 0.01f && glm::length(glm::vec2(wind.x, wind.z)) > 0.01f);
        // Yaw grows from +z towards +x, but the canvas turns counter-clockwise, hence view minus
        // wind. The arrow's picture points right at no turn: wind along the view gives 90,
        // straight up, and wind towards +x while looking along +z gives 0 - 90 + 90 = 0.
        arrow->transform().set_local_euler_angles({0.f, 0.f, glm::degrees(view_yaw - wind_yaw) + 90.f});
    }
    bool scoped = false;
    if (UIManager* ui = GameManager::UI.get())
        if (auto* overlay = ui->GetUI<GamePlayUI>(SCREEN_NAME::GAME_PLAY))
            if (engine::GameObject* sign = overlay->ZoomFocusSign.get()) scoped = sign->active_self();
    if (engine::GameObject* mark = centreMark.get()) {
        // One search only, whether it finds anything or not, so a world without such a camera is
        // not searched every frame.
        if (!looked_for_camera_) {
            looked_for_camera_ = true;
            action_camera_ = w.find_first<shooting::ActionCamera>();
        }
        const shooting::ActionCamera* follow = action_camera_.get();
        const bool show = !scoped && !(follow && follow->in_action());
        if (mark->active_self() != show) mark->set_active(show);
    }
    engine::Text* range = rangeLabel.get();
    if (!range) return;
    if (!scoped) {
        // Down from the eye, the next look through the scope starts afresh.
        shown_range_ = pending_range_ = -1;
        pending_since_ = -1;
        range->game_object().set_active(false);
        return;
    }
    const int measured = measure_range();
    const double now = w.time().real_time();
    // Going between a range and nothing is a jump; otherwise both limits must be passed. From 100
    // m, 104 shows at once and 106 waits; from 20 m, 22 shows at once although that is 10 %, since
    // it is not more than 2 m.
    const bool jump = (measured < 0) != (shown_range_ < 0) ||
                      (std::abs(measured - shown_range_) > 2 && std::abs(measured - shown_range_) > 0.05f * float(shown_range_));
    int metres = shown_range_;
    if (!jump || shown_range_ < 0) {
        metres = measured; // the first reading, or a small change: at once
        // A reading more than 2 m from the waiting one starts the wait again, so sweeping the aim
        // over uneven ground keeps the old number until the aim rests.
        pending_since_ = -1;
    } else if (pending_since_ < 0 || std::abs(measured - pending_range_) > 2) {
        pending_range_ = measured; // a jump starts to wait
        pending_since_ = now;
    } else if (now - pending_since_ >= settleSeconds) {
        // The reading of this frame is shown, not the one that began the wait.
        metres = measured;
        pending_since_ = -1;
    }
    range->game_object().set_active(metres >= 0);
    if (metres != shown_range_) {
        shown_range_ = metres;
        if (metres >= 0) {
            char line[32];
            std::snprintf(line, sizeof line, "Range %d m", metres);
            range->set_text(line);
        }
    }
}

// Casts one ray through the middle and, only if that finds no animal, four more around it. The
// nearest animal among those wins even over something closer in the middle: a rock at 50 m with an
// animal beside the line at 80 m reads 80. Fractions are cut off, so 312.9 gives 312.
int HuntReadouts::measure_range() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return -1;
    engine::Physics& physics = world().system<engine::Physics>();
    const engine::Ray ray = cam->viewport_point_to_ray({0.5f, 0.5f});
    const auto centre = physics.raycast(ray.origin, ray.direction, cam->far_clip);
    const auto on_animal = [](const std::optional<engine::RaycastHit>& hit) {
        const engine::GameObject* o = hit ? hit->game_object.get() : nullptr;
        // The collider struck may be a part below the object that holds the receiver, so the
        // parents are searched too.
        return o && o->get_component_in_parent<shooting::HitReceiver>();
    };
    float best = centre ? centre->distance : -1.f;
    if (!on_animal(centre)) {
        // Just beside the line: an animal there is what the aim is on.
        const glm::vec3 right = cam->transform().right(), up = cam->transform().up();
        // Sideways shift per unit of forward length: 0.4 degrees gives about 0.007, or 0.7 m at
        // 100 m.
        const float k = std::tan(glm::radians(aimTolerance));
        const glm::vec3 offsets[] = {right, -right, up, -up};
        float nearest_animal = -1.f;
        for (const glm::vec3& o : offsets) {
            const auto hit = physics.raycast(ray.origin, glm::normalize(ray.direction + o * k), cam->far_clip);
            if (on_animal(hit) && (nearest_animal < 0 || hit->distance < nearest_animal)) nearest_animal = hit->distance;
        }
        if (nearest_animal >= 0) best = nearest_animal;
    }
    return best < 0 ? -1 : int(best);
}

} // namespace game
