/*
 * Takes the starting point and the animal count from the level's named children, then starts the
 * controller's completion routine whenever the count written is 0 or less.
 */
#include "game/core/level.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"

namespace game {

void Level::on_created() {
    engine::Transform* spawn = transform().find("PlayerSpawningPoint");
    engine::Transform* enemies = transform().find("Enemies");
    if (!spawn || !enemies)
        throw std::runtime_error("level " + game_object().path() + " needs children named \"PlayerSpawningPoint\" and \"Enemies\"");
    playerSpawningPoint_ = spawn;
    TotalEnemies_ = enemies->child_count();
    // Goes through the setter, so a level whose "Enemies" has no children asks for completion at
    // once, which throws when no controller is registered.
    SetRemainingEnemies(TotalEnemies_);
}

void Level::SetRemainingEnemies(std::int32_t value) {
    RemainingEnemies_ = value;
    if (value <= 0) {
        GameController* controller = GameManager::CONTROLLER.get();
        if (!controller) throw std::runtime_error("level " + game_object().path() + " ended with no level controller in the scene");
        start_routine(controller->CompleteLevel());
    }
}

} // namespace game
