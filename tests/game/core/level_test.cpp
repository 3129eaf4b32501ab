/*
 * Plays one level built in code, frame by frame, and checks its start, its countdown and its
 * completion. Each test calls build() and then steps a single frame before it looks at anything,
 * since the level starts during that frame; run() then lets time pass. Results are read through
 * the fixture's pointers and through the static TIMER and player of GameManager, so only one such
 * scene may be alive at a time.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/core/timer.hpp"
#include "game/screens/ui_manager.hpp"

using namespace engine;
using namespace game;

namespace {

constexpr double frame = 1.0 / 60.0;

// A gameplay scene built by code: one level with the given number of animals.
struct OneLevel : ::testing::Test {
    MemoryLogSink log;
    World world;
    GameManager* gm = nullptr;
    Level* level = nullptr;

    void build(int animals, int difficulty, bool with_player = true) {
        // Created outside the scope below, with its status and mode set first, so the other
        // components find a finished state object when their creation steps run.
        gm = &world.create_object("State").add_component<GameManager>();
        gm->gameStatus = GAME_STATUS::GAME_PLAY;
        gm->mode = difficulty;
        // Holds back the creation steps of everything below until build() returns, when the whole
        // scene is in place.
        World::ConstructionScope scope(world);
        world.create_object("UI").add_component<UIManager>();
        GameObject& label = world.create_object("Timer", nullptr, true);
        label.add_component<Text>();
        label.add_component<Timer>();
        if (with_player) world.create_object("Player").add_component<Player>();
        GameObject& l = world.create_object("Level 1");
        l.set_active(false);
        level = &l.add_component<Level>();
        level->LevelTime = 90;
        GameObject& spawn = world.create_object("PlayerSpawningPoint", &l.transform());
        spawn.transform().set_position({5, 0, 7});
        GameObject& enemies = world.create_object("Enemies", &l.transform());
        for (int i = 0; i < animals; ++i) world.create_object("Deer", &enemies.transform());
        world.create_object("Controller").add_component<GameController>().levels = {level};
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 1.9 seconds is 114 frames, and a quotient just
        // under that would otherwise lose one.
        for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
    }
};

TEST_F(OneLevel, ALevelStartWithoutAPlayerSaysSoAndStillCounts) {
    build(2, 1, false);
    world.step(frame);
    EXPECT_TRUE(log.contains_part("Level 1 starts without a player"));
    EXPECT_EQ(level->TotalEnemies(), 2);
    EXPECT_FLOAT_EQ(GameManager::TIMER->RemainingTime, 90);
}

TEST_F(OneLevel, ALevelWithoutAnimalsCompletesTwoSecondsLaterWithEightStars) {
    build(0, 1);
    world.step(frame);
    EXPECT_EQ(level->TotalEnemies(), 0);
    // With the first step this makes 115 frames, short of the 120 in two seconds; the next 0.2
    // seconds add 12 and pass that mark.
    run(1.9);
    EXPECT_EQ(gm->gameStatus, GAME_STATUS::GAME_PLAY);
    run(0.2);
    EXPECT_EQ(gm->gameStatus, GAME_STATUS::SUCCESS);
    EXPECT_EQ(gm->levelStars, 8);
    // The countdown started after the routine: one or two seconds have gone.
    EXPECT_GE(gm->levelRemainingTime, 88);
    EXPECT_LE(gm->levelRemainingTime, 89);
}

TEST_F(OneLevel, DifficultyLeavesTheLevelTimeAsItIs) {
    for (int difficulty : {1, 2, 3}) {
        SCOPED_TRACE(difficulty);
        build(3, difficulty);
        world.step(frame);
        EXPECT_FLOAT_EQ(GameManager::TIMER->RemainingTime, 90.f);
        EXPECT_EQ(level->RemainingEnemies(), 3);
        // The player was created at another place, so this shows that the level start moved it to
        // PlayerSpawningPoint.
        EXPECT_NEAR(glm::distance(GameManager::player->transform().position(), glm::vec3(5, 0, 7)), 0.f, 1e-5f);
        // Tear this scene down before the next build.
        for (Transform* t : std::vector<Transform*>(world.root_transforms())) world.destroy(t->game_object());
        // The destroyed objects go away during this step. A GameManager still alive would make the
        // next build's one a later copy, which removes itself. The loop above walks a copy of the
        // root list because destroying changes the scene.
        world.step(frame);
    }
}

TEST_F(OneLevel, PausedCountdownWakesEachSecondButKeepsItsTime) {
    build(2, 1);
    world.step(frame);
    run(3);
    Timer& timer = *GameManager::TIMER;
    // Three seconds off 90 leave 87, shown as one minute and 27 seconds.
    EXPECT_FLOAT_EQ(timer.RemainingTime, 87.f);
    EXPECT_EQ(timer.GUITimer->text(), "01:27");
    timer.IsPause = true;
    run(5);
    EXPECT_FLOAT_EQ(timer.RemainingTime, 87.f);
    EXPECT_EQ(timer.GUITimer->text(), "01:27");
}

} // namespace
