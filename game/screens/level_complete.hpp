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
    std::int32_t totalCoins = 0;
    std::int32_t totalScore = 0;

    void on_enabled() override;
    void OnContinueButton();
};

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
