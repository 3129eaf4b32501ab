#pragma once
// Shown when the last animal of the level falls: books the result into the stored progress.

#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_screen.hpp"

namespace game {

class LevelComplete : public UIScreen {
public:
    engine::Ref<engine::Text> completionTime;
    engine::Ref<engine::Text> scoreUI;
    engine::Ref<engine::Text> coinsUI;
    // Ours: the points the kit's score counter gave this visit's shots (the figures the kill
    // banners showed), apart from the total score over every level.
    engine::Ref<engine::Text> shotPointsUI;
    std::int32_t totalCoins = 0;
    std::int32_t totalScore = 0;

    void on_enabled() override;
    void OnContinueButton();
};

// A completed level as the stored progress sees it.
struct LevelResult {
    int level = 0;         // currentLevel
    int stars = 0;         // levelStars
    int seconds_left = 0;  // levelRemainingTime
    int animals = 0;       // TotalEnemies of the level
    int level_count = 0;   // levels in the scene: the score sums over these
};
struct LevelBooking {
    std::int32_t total_score = 0;
    std::int32_t earned = 0;
};
// Unlock, best stars, best seconds, total score (added to score_before) and coins, stored as
// one write group.
LevelBooking book_level_complete(const LevelResult& result, std::int32_t score_before);

class GameOver : public UIScreen {
public:
    engine::Ref<engine::Text> dialogueText;
    engine::Ref<engine::GameObject> FailMainScreen;
    engine::Ref<engine::GameObject> Ins;

    void on_first_run() override;
    void OnNextButton();
    void OnRewardedVideoAdCompletedGameOver();
};

class GamePause : public UIScreen {};

} // namespace game
