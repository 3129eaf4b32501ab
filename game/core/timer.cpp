/*
 * Counts a level's time down in a routine that a chosen component hosts, and hands over to the
 * controller's game-over routine when time runs out during play.
 */
#include "game/core/timer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/time_text.hpp"

namespace game {

void Timer::on_created() {
    GameManager::TIMER = this;
    GUITimer = get_component<engine::Text>();
}

engine::Routine Timer::StartTime() {
    while (RemainingTime > 0) {
        co_await engine::wait_seconds(1);
        // A pause skips only the subtraction; the loop keeps waking each second. Starting from
        // 2.5, the values are 1.5, 0.5 and -0.5, so the third unpaused second ends it.
        if (!IsPause) RemainingTime -= 1;
        if (auto* label = GUITimer.get()) label->set_text(minutes_seconds(RemainingTime));
        if (RemainingTime <= 0 && GameManager::Instance().gameStatus == GAME_STATUS::GAME_PLAY)
            start_routine(GameManager::CONTROLLER->GameOver());
    }
}

void Timer::RunCountdownOn(engine::Component& host) {
    countdownHost_ = &host;
    countdown_ = host.start_routine(StartTime());
}

void Timer::StopTime() {
    // The handle is used only while its host still exists.
    if (countdownHost_) world().routines().stop(countdown_);
    countdown_ = {};
}

} // namespace game
