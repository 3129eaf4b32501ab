#include "app/autoplay.hpp"
#include "app/autoplay_menu.hpp"
#include "app/scene_paths.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/timer.hpp"
#include "game/screens/ui_manager.hpp"

namespace app {

namespace {
constexpr int menu_scene = 1, gameplay_scene = 2;
constexpr double think_seconds = 1.5; // between actions, so each screen is seen
constexpr double results_seconds = 4.0; // the level-complete page's stars light one by one
} // namespace

void Autoplay::say(const std::string& what) { engine::log::info("Autoplay: " + what); }

bool Autoplay::press(engine::World& world, engine::ControlKind kind) {
    engine::Selectable* control = engine::shown_control(world, kind);
    if (!control) return false;
    say("press " + control->game_object().path());
    engine::press(*control);
    return true;
}

void Autoplay::after_frame(engine::World& world) {
    if (ads_.after_frame(world)) return; // consent and adverts first, as a player must
    const int scene = world.scenes().current_index();
    if (scene != last_scene_) {
        last_scene_ = scene;
        next_action_ = world.time().real_time() + think_seconds;
        if (scene == gameplay_scene) {
            continues_ = pauses_ = 0;
            results_read_ = false;
            hunter_ = Hunter{};
        }
        if (scene == menu_scene) menu_.restart();
    }
    // The hunt runs every frame while a level is played; the rest of the autoplay thinks
    // between actions.
    if (scene == gameplay_scene && game::GameManager::m_instance && game::GameManager::UI &&
        game::GameManager::Instance().gameStatus == game::GAME_STATUS::GAME_PLAY &&
        game::GameManager::UI->CurrentScreen == game::SCREEN_NAME::GAME_PLAY && pauses_ > 0)
        hunter_.step(world);
    if (world.time().real_time() < next_action_ || world.scenes().switch_pending()) return;
    next_action_ = world.time().real_time() + think_seconds;

    game::UIManager* ui = game::GameManager::UI.get();
    if (!ui || !game::GameManager::m_instance) return;
    game::GameManager& gm = game::GameManager::Instance();

    if (scene == menu_scene) {
        menu_.act(world);
        return;
    }
    if (scene != gameplay_scene) return;

    switch (gm.gameStatus) {
    case game::GAME_STATUS::GAME_PLAY:
        // Look at the pause page once per level.
        if (pauses_ == 0 && ui->CurrentScreen == game::SCREEN_NAME::GAME_PLAY && press(world, engine::ControlKind::pause))
            ++pauses_;
        break;
    case game::GAME_STATUS::PAUSE: press(world, engine::ControlKind::back); break;
    case game::GAME_STATUS::GAME_OVER:
        if (continues_ == 0 && autoplay_press(world, paths::watch_video)) {
            ++continues_;
        } else if (!autoplay_press(world, paths::decline_video)) {
            autoplay_press(world, paths::failed_to_menu);
        }
        break;
    case game::GAME_STATUS::SUCCESS:
        // Read the results as a player does, stars and all, before going on.
        if (!results_read_) {
            results_read_ = true;
            next_action_ = world.time().real_time() + results_seconds;
        } else {
            autoplay_press(world, paths::results_continue);
        }
        break;
    default: break;
    }
}

} // namespace app
