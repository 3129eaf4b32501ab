/*
 * Sets up the chosen play mode when the scene first runs, then ends the level by success or by
 * timeout. GameManager carries the shared state: its mode and status pick the set-up, and its
 * status decides which ending counts. Both endings wait two seconds and act only while the status
 * is still GAME_PLAY, so the first to change it wins and a later one leaves the result alone.
 * Resuming restarts the countdown with part of the level's time.
 */
#include "game/core/game_controller.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/core/screen_hook.hpp"
#include "game/core/timer.hpp"

namespace game {

// The tests run from the top down and the first match wins. With 30 of 60 seconds left the share
// is exactly 50, which fails "above 50" and gives 5.
int stars_for_time_left(double p) {
    if (p > 70) return 8;
    if (p > 60) return 7;
    if (p > 50) return 6;
    if (p > 40) return 5;
    if (p > 30) return 4;
    if (p > 20) return 3;
    if (p > 10) return 2;
    return 1;
}

void GameController::on_created() { GameManager::CONTROLLER = this; }

Level& GameController::CurrentLevel() const {
    int n = GameManager::Instance().currentLevel;
    // The range is tested before the element is read, so a bad number cannot index outside the
    // vector. An entry whose reference is empty counts as missing too.
    if (n < 1 || n > int(levels.size()) || !levels[std::size_t(n - 1)])
        throw std::out_of_range("level " + std::to_string(n) + " is not in " + game_object().path() + " (it has " +
                                std::to_string(levels.size()) + " levels)");
    return *levels[std::size_t(n - 1)];
}

void GameController::on_first_run() {
    GameManager& gm = GameManager::Instance();
    // The manager outlives scene loads, so the last level's results are cleared before any early
    // return below.
    gm.isReadyToFinish = false;
    gm.levelStars = 0;
    gm.levelRemainingTime = 0;
    show_screen(SCREEN_NAME::GAME_PLAY);
    if (gm.gameStatus == GAME_STATUS::GAME_PLAY && gm.GameMode == GAME_MODE::FREE_RIDE) {
        start_free_ride();
        return;
    }
    // With any other status the play page is shown, but no level is activated and no countdown
    // starts.
    if (gm.gameStatus != GAME_STATUS::GAME_PLAY || gm.GameMode != GAME_MODE::LEVELS) return;

    Level& level = CurrentLevel();
    level.game_object().set_active(true); // creates the level: its spawn point and counts
    if (auto* p = GameManager::player.get()) {
        if (auto spawn = level.playerSpawningPoint()) place_player(*p, *spawn);
    } else {
        engine::log::error("Level " + std::to_string(gm.currentLevel) + " starts without a player: " +
                           "the scene has no Player component, so nobody stands at the starting point");
    }
    Timer& timer = *GameManager::TIMER;
    // The time is set before the countdown starts, because the countdown takes its seconds from
    // this field.
    timer.RemainingTime = level.LevelTime;
    timer.RunCountdownOn(*this);
}

void GameController::start_free_ride() {
    // No countdown runs: its label would only show the scene's "00:00".
    if (Timer* timer = GameManager::TIMER.get())
        if (auto* label = timer->GUITimer.get()) label->set_enabled(false);
    engine::GameObject* place = freeRide.get();
    if (!place) return;
    place->set_active(true);
    engine::Transform* spawn = place->transform().find("PlayerSpawningPoint");
    if (!spawn) {
        engine::log::error(place->path() + " has no child \"PlayerSpawningPoint\": the free ride starts where the player stands");
        return;
    }
    if (auto* p = GameManager::player.get()) place_player(*p, *spawn);
}

void GameController::place_player(Player& player, engine::Transform& spawn) {
    player.transform().set_position(spawn.position());
    player.transform().set_rotation(spawn.rotation());
}

engine::Routine GameController::CompleteLevel() {
    co_await engine::wait_seconds(2);
    set_touch_controls_enabled(false);
    GameManager& gm = GameManager::Instance();
    // Each write of 0 or less to the level's enemy count starts another of these routines. The
    // first sets SUCCESS, and the others stop here.
    if (gm.gameStatus != GAME_STATUS::GAME_PLAY) co_return;
    Level& level = CurrentLevel();
    // Read after the wait, not when the last animal fell. With 37 of 60 seconds left the share is
    // about 61.7 percent, which gives 7 stars and a stored time of 37.
    const float remaining = GameManager::TIMER->RemainingTime;
    const double percent = double(remaining) / double(level.LevelTime) * 100.0;
    gm.levelStars = stars_for_time_left(percent);
    gm.levelRemainingTime = static_cast<std::int32_t>(remaining); // toward zero
    gm.gameStatus = GAME_STATUS::SUCCESS;
    show_screen(SCREEN_NAME::LEVEL_COMPLETE);
}

engine::Routine GameController::GameOver() {
    co_await engine::wait_seconds(2);
    set_touch_controls_enabled(false);
    GameManager& gm = GameManager::Instance();
    if (gm.gameStatus == GAME_STATUS::GAME_PLAY) {
        gm.gameStatus = GAME_STATUS::GAME_OVER;
        show_screen(SCREEN_NAME::GAME_OVER);
    }
}

void GameController::ResumeAfterGameOver() {
    Timer& timer = *GameManager::TIMER;
    // A 60 second level continues with 15 seconds. Stars are still measured against the full
    // LevelTime, so finishing from here starts at 25 percent at best, which is worth 3 stars.
    timer.RemainingTime = CurrentLevel().LevelTime * 0.25f;
    timer.RunCountdownOn(*this);
    show_screen(SCREEN_NAME::GAME_PLAY);
    set_touch_controls_enabled(true);
}

} // namespace game
