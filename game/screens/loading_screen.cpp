#include "game/screens/loading_screen.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"

namespace game {

std::string percent_text(double fraction) {
    return std::to_string(static_cast<long long>(std::llround(fraction * 100.0))) + " %";
}

void LoadingScreen::on_enabled() {
    UIScreen::on_enabled();
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
}

void LoadingScreen::on_first_run() { start_routine(Load()); }

engine::Routine LoadingScreen::Load() {
    async = engine::world().scenes().load_async(sceneName);
    co_await async;
    engine::log::info("Loading complete");
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
}

void LoadingScreen::on_frame() {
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
