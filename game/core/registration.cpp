/*
 * Ties the core components and their members to the names that scene files use. The strings are
 * part of the scene format, so changing one without the scene data breaks the link even when the
 * C++ member keeps its name.
 */
#include "game/core/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/init_preferences.hpp"
#include "game/core/level.hpp"
#include "game/core/player.hpp"
#include "game/core/timer.hpp"

namespace game {

void register_core_types(engine::TypeRegistry& r) {
    r.add<GameManager>("GameManager")
        .field("currentLevel", &GameManager::currentLevel)
        .field("interstitialAdCounter", &GameManager::interstitialAdCounter)
        .field("levelRemainingTime", &GameManager::levelRemainingTime)
        .field("isInstructionsShown", &GameManager::isInstructionsShown)
        .field("gameStatus", &GameManager::gameStatus)
        .field("isSound", &GameManager::isSound)
        .field("levelStars", &GameManager::levelStars)
        .field("isReadyToFinish", &GameManager::isReadyToFinish)
        .field("GameMode", &GameManager::GameMode)
        .field("selectedGun", &GameManager::selectedGun)
        .field("adShownOnLevelSelection", &GameManager::adShownOnLevelSelection)
        .field("mode", &GameManager::mode)
        .field("buttonSound", &GameManager::buttonSound);
    r.add<Player>("Player");
    // Only the time limit is registered. The spawn point is bound from the level's children at
    // creation, and the enemy counts are set through the level's setters.
    r.add<Level>("Level").field("LevelTime", &Level::LevelTime);
    r.add<Timer>("Timer").field("RemainingTime", &Timer::RemainingTime).field("IsPause", &Timer::IsPause);
    // The order of "levels" matters, because level n is looked up at index n - 1.
    r.add<GameController>("GameController")
        .field("levels", &GameController::levels)
        .field("freeRide", &GameController::freeRide);
    r.add<InitPreferences>("InitPreferences");
}

} // namespace game
