#pragma once
// The one game-wide state object: the player's choices and the outcome of the running level,
// carried from scene to scene, plus the registry of the loaded scene's central objects.

#include <cstdint>

#include "engine/audio/audio_source.hpp"
#include "engine/core/object.hpp"
#include "game/core/game_status.hpp"
#include "game/core/singleton.hpp"

namespace game {

class UIManager;
class Player;
class Timer;
class GameController;

class GameManager : public Singleton<GameManager> {
public:
    std::int32_t currentLevel = 1;
    std::int32_t interstitialAdCounter = 0;
    std::int32_t levelRemainingTime = 0;
    bool isInstructionsShown = false;
    GAME_STATUS gameStatus = GAME_STATUS::BEGIN;
    bool isSound = true;
    std::int32_t levelStars = 0;
    bool isReadyToFinish = false;
    GAME_MODE GameMode = GAME_MODE::LEVELS;
    std::int32_t selectedGun = 1;
    bool adShownOnLevelSelection = false;
    std::int32_t mode = 1;
    engine::Ref<engine::AudioSource> buttonSound;

    // The registry: each scene's objects write themselves in when created; nothing clears
    // the entries, which read empty once their objects are gone.
    static inline engine::Ref<UIManager> UI;
    static inline engine::Ref<Player> player;
    static inline engine::Ref<Timer> TIMER;
    static inline engine::Ref<GameController> CONTROLLER;
    static inline bool isVideoShown = false;

    void on_created() override { Singleton<GameManager>::on_created(); }

    // The click of nearly every button; nothing when the scene gave no sound.
    void PlayButtonSound();
};

// Plays the game state's click sound once.
void play_button_sound();

} // namespace game
