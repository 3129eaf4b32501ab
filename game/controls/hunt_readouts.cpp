/*
 * Refreshes the wind text and arrow, the centre mark and the range text once a frame, from the
 * active environment, the main camera and the gameplay screen. An empty reference just skips its
 * own readout, and a missing environment counts as no wind. The scope state is read once, from the
 * zoom sign, and decides both the centre mark and the range.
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

namespace game {

const AS_Environment* HuntReadouts::environment() {
    // Looked for again only while none is active: a level's environment wakes with its level.
    AS_Environment* env = environment_.get();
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
        // Rounding to tenths before comparing makes the change test match the printed text: 3.27
        // becomes 33 and shows "Wind 3.3".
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
        arrow->set_active(speed > 0.01f && glm::length(glm::vec2(wind.x, wind.z)) > 0.01f);
        // Both yaws run from +z towards +x. Looking along +z with the wind towards +x gives 0 - 90
        // + 90 = 0, so the unturned arrow stands for wind blowing to the right.
        arrow->transform().set_local_euler_angles({0.f, 0.f, glm::degrees(view_yaw - wind_yaw) + 90.f});
    }
    bool scoped = false;
    if (UIManager* ui = GameManager::UI.get())
        if (auto* overlay = ui->GetUI<GamePlayUI>(SCREEN_NAME::GAME_PLAY))
            if (engine::GameObject* sign = overlay->ZoomFocusSign.get()) scoped = sign->active_self();
    if (engine::GameObject* mark = centreMark.get()) {
        // The search is made once even if it finds nothing, so it is not repeated each frame.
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
    // -1 stands for no range: scope down, no camera, or nothing hit within the far clip distance.
    // The label is then hidden but keeps its text, so the same distance can return without a
    // rewrite.
    int metres = -1;
    if (scoped && cam) {
        const engine::Ray ray = cam->viewport_point_to_ray({0.5f, 0.5f});
        if (auto hit = w.system<engine::Physics>().raycast(ray.origin, ray.direction, cam->far_clip))
            metres = int(hit->distance);
    }
    range->game_object().set_active(metres >= 0);
    if (metres >= 0 && metres != shown_range_) {
        shown_range_ = metres;
        char line[32];
        std::snprintf(line, sizeof line, "Range %d m", metres);
        range->set_text(line);
    }
}

} // namespace game
