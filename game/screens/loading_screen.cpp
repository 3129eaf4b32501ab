#include "game/screens/loading_screen.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

std::string percent_text(double fraction) {
    return std::to_string(static_cast<long long>(std::llround(fraction * 100.0))) + " %";
}

void LoadingScreen::on_enabled() {
    UIScreen::on_enabled();
    GameManager& gm = GameManager::Instance();
    status_before_ = gm.gameStatus;
    gm.gameStatus = GAME_STATUS::GAME_PLAY;
    if (retry_on_show_) {
        retry_on_show_ = false;
        start_routine(Load());
    }
}

void LoadingScreen::on_first_run() { start_routine(Load()); }

engine::Routine LoadingScreen::Load() {
    async = engine::world().scenes().load_async(sceneName);
    co_await async;
    if (async.failed()) {
        // The scene we are in is untouched: go back to the page the player came from, so a
        // press there can try again.
        engine::log::error("Loading '" + sceneName + "' failed: " + async.error());
        GameManager::Instance().gameStatus = status_before_;
        retry_on_show_ = true;
        go_back_ = true; // next frame, from outside this routine, which hiding would end
        co_return;
    }
    engine::log::info("Loading complete");
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
}

void LoadingScreen::on_frame() {
    if (go_back_) {
        go_back_ = false;
        if (UIManager* ui = GameManager::UI.get()) {
            const SCREEN_NAME back = ui->LastScreen == Name ? SCREEN_NAME::MAIN_MENU : ui->LastScreen;
            ui->Show(back);
        }
        return;
    }
    const double p = double(async.progress()) + 0.1;
    if (auto* t = loadingPercentageText.get()) t->set_text(percent_text(p));
    if (auto* bar = loadingBar.get()) bar->set_fill_amount(float(p));
}

void Splash::on_first_run() { start_routine(OpenMenu()); }

engine::Routine Splash::OpenMenu() {
    co_await engine::wait_seconds(3.5);
    auto& scenes = engine::world().scenes();
    scenes.load(scenes.current_index() + 1);
}

void Splash::on_frame() {
    engine::Image* bar = loadingBar.get();
    if (!bar || bar->fill_amount() > 1.0f) return;
    if (auto* t = loadingPercentageText.get()) t->set_text(percent_text(bar->fill_amount()));
    // The image clamps its fill at 1, which is where the bar stops.
    bar->set_fill_amount(bar->fill_amount() + float(engine::time().delta()) * 0.3f);
}

} // namespace game
