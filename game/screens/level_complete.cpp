#include "game/screens/level_complete.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/time_text.hpp"
#include "game/core/timer.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
constexpr int coins_per_animal = 500;

void set_label(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->set_text(text);
}
} // namespace

void LevelComplete::on_enabled() {
    UIScreen::on_enabled();
    GameManager& gm = GameManager::Instance();
    Timer& timer = *GameManager::TIMER;
    Level& level = GameManager::CONTROLLER->CurrentLevel();
    const int n = gm.currentLevel;

    timer.StopTime();
    if (prefs::get_int(AppConstants::LEVEL) <= n) prefs::set_int(AppConstants::LEVEL, prefs::get_int(AppConstants::LEVEL) + 1);
    const std::string stars_key = AppConstants::numbered(AppConstants::LEVEL_STARS, n);
    if (prefs::get_int(stars_key) < gm.levelStars) prefs::set_int(stars_key, gm.levelStars);
    const std::string time_key = AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, n);
    if (prefs::get_int(time_key) < gm.levelRemainingTime) prefs::set_int(time_key, gm.levelRemainingTime);

    set_label(completionTime, minutes_seconds(double(level.LevelTime) - double(timer.RemainingTime)));

    for (int i = 1; i <= prefs::get_int(AppConstants::LEVEL); ++i)
        totalScore += prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_STARS, i)) *
                      prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, i));
    prefs::set_int(AppConstants::SCORES, totalScore);
    set_label(scoreUI, std::to_string(totalScore));

    const int earned = level.TotalEnemies() * coins_per_animal;
    set_label(coinsUI, std::to_string(earned));
    prefs::set_int(AppConstants::TOTAL_STARS, prefs::get_int(AppConstants::TOTAL_STARS) + earned);
    engine::log::info("TotalCoins---" + std::to_string(prefs::get_int(AppConstants::TOTAL_STARS)));
}

void LevelComplete::OnContinueButton() {
    play_button_sound();
    GameManager::Instance().gameStatus = GAME_STATUS::SELECTION;
    engine::time().set_time_scale(1);
    auto& scenes = engine::world().scenes();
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
    GameManager::Instance().gameStatus = GAME_STATUS::GAME_PLAY;
    GameManager::CONTROLLER->ResumeAfterGameOver();
}

} // namespace game
