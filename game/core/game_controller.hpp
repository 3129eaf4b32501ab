#pragma once
// The level controller: starts the chosen level, and ends it by completion (stars) or by
// time (game over); continues it after the game-over video.
//
// In the free-ride mode it sets up no level: it switches on `freeRide` (a place of its own
// with a ground, a herd and a "PlayerSpawningPoint" child), puts the player there, and hides
// the countdown, which never runs. Nothing ends the visit but the menu.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/core/level.hpp"

namespace engine {
class Transform;
}

namespace game {

class Player;

// Stars for the share of time left, in percent: above 70 gives 8, above 60 gives 7, ...,
// above 10 gives 2, otherwise 1. A bound belongs to the lower row.
int stars_for_time_left(double percent_left);

class GameController : public engine::Component {
public:
    std::vector<engine::Ref<Level>> levels; // level n at index n - 1
    engine::Ref<engine::GameObject> freeRide; // optional: without it a free ride is an empty view

    void on_created() override;
    void on_first_run() override; // the level start

    engine::Routine CompleteLevel();
    engine::Routine GameOver();
    void ResumeAfterGameOver();

    // levels[currentLevel - 1]; throws naming the level when the scene has no such level.
    Level& CurrentLevel() const;

private:
    void start_free_ride();
    static void place_player(Player& player, engine::Transform& spawn);
};

} // namespace game
