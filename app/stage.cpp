/*
 * Plays the staged moves from the frame loop, each a set delay after its scene was first seen. A
 * page to show confines the work to the menu; otherwise zoom and fire wait for the gameplay scene.
 * Flags keep a move from repeating: the menu's are set before the attempt, so it is made once,
 * while the level's take the result, so a failed one is tried again next frame.
 */
#include "app/stage.hpp"

#include <cmath>

#include "app/options.hpp"
#include "app/scene_paths.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/controls.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_name.hpp"
#include "game/screens/ui_manager.hpp"
#include "shooting/look_controller.hpp"

namespace app {

namespace {

constexpr int menu_scene = 1, gameplay_scene = 2;

// Turns the view onto the body of the nearest deer, as a player's drag would, so the staged
// shot strikes and the bullet camera follows it.
void aim_at_nearest_deer(engine::World& world) {
    auto* look = world.find_first<shooting::LookController>();
    engine::Camera* cam = engine::Camera::main();
    if (!look || !cam) return;
    const glm::vec3 eye = cam->transform().position();
    engine::GameObject* best = nullptr;
    float best_d = 1e30f;
    for (engine::GameObject* a : world.find_all_with_tag("Enemy")) {
        // Matches names that begin with Deer, so anything else tagged Enemy is passed over.
        if (a->name().rfind("Deer", 0) != 0) continue;
        const float d = glm::length(a->transform().position() - eye);
        if (d < best_d) {
            best_d = d;
            best = a;
        }
    }
    if (!best) return;
    const engine::Transform* body = best->transform().find("Model/Body");
    const glm::vec3 to = (body ? body->position() : best->transform().position()) - eye;
    const glm::vec3 ahead = cam->transform().forward();
    // Yaw is the change from the present heading, pitch the full angle from level: with the view
    // along +z, a body at offset (5, -5, 0) gives yaw 90 and pitch -45.
    const float yaw_by = glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z));
    const float pitch = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
    look->turn_now(yaw_by, pitch);
}

} // namespace

void Stage::after_frame(engine::World& world) {
    if ((o_.level <= 0 && o_.show.empty()) || world.scenes().switch_pending()) return;
    const int scene = world.scenes().current_index();
    game::UIManager* ui = game::GameManager::UI.get();
    if (!ui || !game::GameManager::m_instance) return;
    const double now = world.time().real_time();
    if (scene == menu_scene && menu_start_ < 0) menu_start_ = now;
    if (!o_.show.empty()) {
        if (scene != menu_scene) return;
        if (!consented_ && now - menu_start_ > 0.3) {
            consented_ = true;
            engine::press_shown(world, paths::consent_accept);
        }
        if (!started_ && now - menu_start_ > 0.6) {
            started_ = true;
            // A name that matches no screen opens nothing.
            for (int n = 0; n <= int(game::last_screen_name); ++n)
                if (o_.show == game::screen_name_text(game::SCREEN_NAME(n))) ui->Show(game::SCREEN_NAME(n));
        }
        return;
    }
    if (scene != gameplay_scene) return;
    if (level_start_ < 0) level_start_ = now;
    const double in_level = now - level_start_;
    if (o_.zoom && !zoomed_ && in_level > 0.5) zoomed_ = engine::slide_zoom_to(world, *o_.zoom);
    // With a delay of 0 the first frame in the level cannot fire, as in_level is 0 there. Aim is
    // taken anew on each try.
    if (o_.fire_after >= 0 && !fired_ && in_level > o_.fire_after) {
        aim_at_nearest_deer(world);
        fired_ = engine::press_shown(world, engine::ControlKind::fire);
    }
}

} // namespace app
