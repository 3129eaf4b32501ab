// The hunt on the real gameplay scene: aimed and fired through the player's own controls.

#include "app/hunter.hpp"
#include "engine/render/camera.hpp"
#include "game/controls/fps_input_controller_mobile.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game_fixture.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/bullet.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/score_counter.hpp"

namespace scenario {

namespace {

struct Hunt : Game {
    app::Hunter hunter;

    std::string dump() {
        std::string all;
        for (const auto& t : log.texts()) all += t + "\n";
        return all.size() > 6000 ? all.substr(all.size() - 6000) : all;
    }

    void hunt_frames(int n) {
        for (int i = 0; i < n; ++i) {
            session->step();
            hunter.step(world());
        }
    }
    template <class F>
    bool hunt_until(F condition, double limit) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (condition()) return true;
            hunt_frames(1);
        }
        return condition();
    }
};

} // namespace

TEST_F(Hunt, AimedShotsBringTheAnimalsDownAndTheLastKillCompletesTheLevel) {
    play_level(1);
    const int total = level().TotalEnemies();
    ASSERT_GT(total, 0);
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"), std::to_string(total) + " / " + std::to_string(total));
    const bool down = hunt_until([&] { return level().RemainingEnemies() < total; }, 120);
    ASSERT_TRUE(down) << dump();
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"),
              std::to_string(total - 1) + " / " + std::to_string(total));
    EXPECT_TRUE(log.contains("deadnimation"));
    ASSERT_TRUE(hunt_until([&] { return gm().gameStatus == game::GAME_STATUS::SUCCESS; }, 300)) << dump();
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::LEVEL_COMPLETE);
    EXPECT_GE(gm().levelStars, 1);
    EXPECT_GT(world().find_first<shooting::ScoreCounter>()->total(), 0);
}

} // namespace scenario
