/*
 * Books a finished level into the stored progress, fills the completion screen, and handles the
 * game-over screen's buttons. LevelComplete::on_enabled stops the timer, collects the result from
 * the game manager and the current level, and shows the figures book_level_complete returns. The
 * booking stores the new bests before it sums the score, because the sum is read back from the
 * store. GameManager's TIMER and CONTROLLER must be set before the completion screen is enabled.
 */
#include "game/screens/level_complete.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/progress.hpp"
#include "game/core/time_text.hpp"
#include "game/core/timer.hpp"
#include "shooting/score_counter.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
constexpr int coins_per_animal = 500;

void set_label(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->set_text(text);
}
} // namespace

LevelBooking book_level_complete(const LevelResult& r, std::int32_t score_before) {
    // One group: a crash part-way keeps all of the result or none of it.
    prefs::WriteGroup group;
    // A "LEVEL" below 1 counts as 1 (level 1 is always open): the change lands on 1 + 1.
    const std::int32_t stored_level = prefs::get_int(AppConstants::LEVEL);
    // Only finishing the highest open level or one beyond it opens another, one at a time: with 3
    // stored, level 3 adds 3 + 1 - 3 = 1 and gives 4, while replaying level 2 changes nothing.
    if (unlocked_level() <= r.level)
        prefs::add_int(AppConstants::LEVEL, std::int64_t(unlocked_level()) + 1 - stored_level);
    // Stars and seconds keep their bests separately, so they may come from different runs: 3 stars
    // with 20 s, then 2 stars with 40 s, leaves 3 and 40.
    const std::string stars_key = AppConstants::numbered(AppConstants::LEVEL_STARS, r.level);
    if (prefs::get_int(stars_key) < r.stars) prefs::set_int(stars_key, r.stars);
    const std::string time_key = AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, r.level);
    if (prefs::get_int(time_key) < r.seconds_left) prefs::set_int(time_key, r.seconds_left);

    // Only levels that exist can hold a result, so a planted huge "LEVEL" can't make this run
    // for ever; for every store the game writes the sum is the same. 64 bits and saturation keep
    // planted values from overflowing.
    std::int64_t score = score_before;
    // Asked again after the unlock above. Finishing level 10 of 10 makes this min(11, 10) = 10.
    const std::int64_t last = std::min<std::int64_t>(unlocked_level(), r.level_count);
    // Stars times seconds, summed over the levels: 3 x 40 and 2 x 30 add 180 to score_before.
    for (int i = 1; i <= last; ++i)
        score += std::int64_t(prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_STARS, i))) *
                 prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, i));
    LevelBooking out;
    out.total_score = engine::saturated_int32(score);
    // The score replaces the stored one, whereas the coins below are added to theirs: 7 animals
    // add 3500.
    prefs::set_int(AppConstants::SCORES, out.total_score);

    out.earned = engine::saturated_int32(std::int64_t(r.animals) * coins_per_animal);
    prefs::add_int(AppConstants::TOTAL_STARS, out.earned);
    return out;
}

void LevelComplete::on_enabled() {
    UIScreen::on_enabled();
    GameManager& gm = GameManager::Instance();
    Timer& timer = *GameManager::TIMER;
    GameController& controller = *GameManager::CONTROLLER;
    Level& level = controller.CurrentLevel();

    // Stopped before RemainingTime is read for the label below.
    timer.StopTime();
    const LevelBooking booked = book_level_complete(
        {gm.currentLevel, gm.levelStars, gm.levelRemainingTime, level.TotalEnemies(), int(controller.levels.size())},
        totalScore);
    totalScore = booked.total_score;

    // Time used, not time left: a limit of 120 s with 45 s remaining shows 75 s.
    set_label(completionTime, minutes_seconds(double(level.LevelTime) - double(timer.RemainingTime)));
    set_label(scoreUI, std::to_string(totalScore));
    set_label(coinsUI, std::to_string(booked.earned));
    // The counter is looked up only if there is a label for it; without a counter the label shows
    // 0.
    if (shotPointsUI) {
        const auto* counter = engine::world().find_first<shooting::ScoreCounter>();
        set_label(shotPointsUI, std::to_string(counter ? counter->total() : 0));
    }
    engine::log::info("TotalCoins---" + std::to_string(prefs::get_int(AppConstants::TOTAL_STARS)));
}

void LevelComplete::OnContinueButton() {
    play_button_sound();
    GameManager::Instance().gameStatus = GAME_STATUS::SELECTION;
    // The screen's tween may have set the time scale to 0, and the next scene should not start
    // frozen.
    engine::time().set_time_scale(1);
    auto& scenes = engine::world().scenes();
    // Goes to the scene just before this one, so the order of the build list matters.
    scenes.load(scenes.current_index() - 1);
}

void GameOver::on_first_run() {
    if (auto* ins = Ins.get()) ins->set_active(true);
    UIScreen::on_enabled();
    if (auto* t = dialogueText.get()) t->set_text("Watch Video to get some more time");
}

void GameOver::OnNextButton() {
    if (auto* ins = Ins.get()) ins->set_active(false);
    if (auto* fail = FailMainScreen.get()) fail->set_active(true);
}

void GameOver::OnRewardedVideoAdCompletedGameOver() {
    GameManager::isVideoShown = true;
    // Set before the controller resumes, so code run from there already sees the game in play.
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
    GameManager::CONTROLLER->ResumeAfterGameOver();
}

} // namespace game
