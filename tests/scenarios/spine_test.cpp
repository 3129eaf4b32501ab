/*
 * Plays the game's main line from a fresh start to the menu, into a level, and out of it by a win,
 * a loss, a pause, a restart or the way back to the menu. A test brings the session to the scene
 * it needs, drives it with button presses and stretches of game time, then compares the manager's
 * status, the open page, the countdown, the store and the log, which must agree. The waits are
 * part of what is tested: a page or a scene change comes only after its delay, so the order and
 * length of the runs matter. The last test plays nothing through and only checks how the levels
 * are built.
 */
#include "tests/scenarios/game_fixture.hpp"

#include <functional>

#include "engine/core/rect_transform.hpp"
#include "engine/ui/image.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/core/app_constants.hpp"

using namespace scenario;
using game::GAME_STATUS;
using game::SCREEN_NAME;

namespace {

TEST_F(Game, FreshStartInitialisesOnceAndOpensTheMenuAfterThreeAndAHalfSeconds) {
    frames(1);
    EXPECT_EQ(log.count("Singelton Created..."), 1);
    EXPECT_EQ(log.count("Init Prefs"), 1);
    EXPECT_EQ(log.count("Update Prefs"), 1);
    // With the first frame this stops just short of 3.5 seconds, and the 0.15 further down goes
    // just past it, so the switch is pinned from both sides.
    run(3.4);
    EXPECT_EQ(scene(), start_scene);
    EXPECT_NEAR(object("Canvas/Splash/Bar").get_component<engine::Image>()->fill_amount(), 1.0, 1e-6)
        << "the bar is full before the switch";
    run(0.15);
    EXPECT_EQ(scene(), menu_scene);
    EXPECT_TRUE(object("Canvas/MainMenu").active_self());
    EXPECT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);
    EXPECT_EQ(world().find_all<game::GameManager>().size(), 1u) << "the menu's copy removed itself";

    // Cleared so that the counts below belong to the second run alone. What the first run left in
    // the store must keep both prefs lines from being logged again.
    log.clear();
    start(); // the same store, a new run
    frames(1);
    EXPECT_EQ(log.count("Singelton Created..."), 1);
    EXPECT_EQ(log.count("Init Prefs"), 0);
    EXPECT_EQ(log.count("Update Prefs"), 0);
}

TEST_F(Game, ALevelFromLoadingToCompletionBooksTheResultAndReturnsToLevelSelection) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // The loading page is opened directly, with no level chosen, and the status turns to GAME_PLAY
    // at once, while the menu scene is still up.
    game::GameManager::UI->Show(SCREEN_NAME::LOADING);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    std::vector<std::string> shown;
    while (scene() == menu_scene) {
        frames(1);
        // The scene is asked for again because the frame just run may have changed it, and the
        // loading page's label belongs to the menu scene.
        if (scene() == menu_scene) shown.push_back(text_of("Canvas/Loading/Percent"));
    }
    // This has to stop the test on failure, since front() and back() may not be called on an empty
    // vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "10 %");
    EXPECT_EQ(shown.back(), "100 %");
    EXPECT_TRUE(log.contains("Loading complete"));
    EXPECT_EQ(scene(), gameplay_scene);
    frames(2);

    // Level 1 is on, with its time, and the player stands at its starting point.
    game::Level& l = level();
    EXPECT_TRUE(l.game_object().active_self());
    EXPECT_FALSE(object("Levels/Level 2").active_self());
    EXPECT_FLOAT_EQ(timer().RemainingTime, l.LevelTime);
    EXPECT_FLOAT_EQ(l.LevelTime, 60.f);
    glm::vec3 spawn = l.playerSpawningPoint()->position();
    glm::vec3 at = game::GameManager::player->transform().position();
    EXPECT_NEAR(glm::distance(spawn, at), 0.f, 1e-4f);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    const int animals = l.TotalEnemies();
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"), std::to_string(animals) + " / " + std::to_string(animals));

    run(10); // 50 s left
    EXPECT_EQ(text_of("Canvas/TimerLabel"), "00:50");
    kill_all();
    // 1.9 seconds end just before the two-second wait is over, and the next 0.2 carry it past.
    run(1.9);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY) << "the completion waits 2 seconds";
    run(0.2);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::SUCCESS);
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_COMPLETE);
    // 48 of 60 seconds left at the end of the wait: 80 %, 8 stars.
    EXPECT_EQ(gm().levelStars, 8);
    EXPECT_EQ(gm().levelRemainingTime, 48);
    run(1); // the screen slides in, then freezes time
    // With time frozen at 0, the scale must be 1 again after Continue is pressed, which is checked
    // below.
    EXPECT_EQ(world().time().time_scale(), 0.0);
    EXPECT_EQ(store->get_int("LEVEL"), 2);
    EXPECT_EQ(store->get_int("LEVEL_STARS1"), 8);
    EXPECT_EQ(store->get_int("LEVEL_REMAINING_TIME1"), 48);
    // The score is stars times seconds left, here 8 * 48 = 384, on a store that held none before.
    EXPECT_EQ(store->get_int("SCORES"), 8 * 48);
    // TOTAL_STARS holds the coins, 500 for each animal, the same figure the page shows under
    // Coins.
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 500 * animals);
    EXPECT_EQ(text_of("Canvas/LevelComplete/CompletionTime"), "00:12");
    EXPECT_EQ(text_of("Canvas/LevelComplete/Coins"), std::to_string(500 * animals));
    EXPECT_TRUE(log.contains("TotalCoins---" + std::to_string(500 * animals)));
    EXPECT_FLOAT_EQ(timer().RemainingTime, 48.f) << "the countdown stopped";

    const std::size_t before = clicks();
    press("Canvas/LevelComplete/Continue");
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(world().time().time_scale(), 1.0);
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 1));
    frames(1);
    // The status carried over from the game decides the menu's first page: SELECTION opens the
    // level selection, while BEGIN, set by the pause page's Menu button, opens the main menu.
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::SELECTION);
    EXPECT_EQ(current_screen(), SCREEN_NAME::LEVEL_SELECTION);
    EXPECT_TRUE(object("Canvas/LevelSelection").active_self());
    EXPECT_FALSE(object("Canvas/MainMenu").active_self());
}

// Each arrival in a scene opens on that scene's own first page, and nothing on the way is an
// error or a warning: the gameplay scene, which has no main menu, is not asked for one.
TEST_F(Game, EachSceneOpensOnItsOwnFirstPageWithoutAnErrorOrWarning) {
    // A failed ASSERT inside a lambda leaves only the lambda, not the test. The scene check in the
    // loop below is what stops the whole run.
    const auto to_menu = [&] {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(2);
    };
    const auto to_gameplay = [&] {
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
    };
    // The arrivals form one chain: each starts on the page where the one before it ended, so they
    // cannot be reordered or run alone. The restart, for example, needs the mission before it to
    // be on.
    const struct {
        const char* arrival;
        std::function<void()> go;
        int scene;
        SCREEN_NAME first;
    } arrivals[] = {
        {"the menu at start", to_menu, menu_scene, SCREEN_NAME::MAIN_MENU},
        {"a mission", [&] {
             game::GameManager::UI->Show(SCREEN_NAME::LOADING);
             to_gameplay();
         }, gameplay_scene, SCREEN_NAME::GAME_PLAY},
        {"a restart", [&] {
             press("Canvas/GamePlay/PauseButton");
             run(0.6);
             press("Canvas/Pause/Restart");
             // A restart goes from the gameplay scene to the same scene, so to_gameplay() would be
             // satisfied at once. These frames let the reload happen first.
             frames(3);
             to_gameplay();
         }, gameplay_scene, SCREEN_NAME::GAME_PLAY},
        {"the menu from a pause", [&] {
             press("Canvas/GamePlay/PauseButton");
             run(0.6);
             press("Canvas/Pause/Menu");
             to_menu();
         }, menu_scene, SCREEN_NAME::MAIN_MENU},
        {"a free ride", [&] {
             press("Canvas/MainMenu/Modes");
             press("Canvas/ModeSelection/FreeRide");
             to_gameplay();
         }, gameplay_scene, SCREEN_NAME::GAME_PLAY},
        {"a mission again", [&] {
             press("Canvas/GamePlay/PauseButton");
             run(0.6);
             press("Canvas/Pause/Menu");
             to_menu();
             press("Canvas/MainMenu/Play");
             press("Canvas/LevelSelection/Levels/1");
             press("Canvas/LevelSelection/Play");
             press("Canvas/LevelSelection/Description/Play");
             press("Canvas/GunShop/StartMission");
             to_gameplay();
         }, gameplay_scene, SCREEN_NAME::GAME_PLAY},
        {"level selection after a win", [&] {
             // Three seconds cover the two-second wait after the last kill and bring the results
             // page in, so that its Continue can be pressed.
             kill_all();
             run(3);
             press("Canvas/LevelComplete/Continue");
             to_menu();
         }, menu_scene, SCREEN_NAME::LEVEL_SELECTION},
    };
    for (const auto& a : arrivals) {
        SCOPED_TRACE(a.arrival);
        // Cleared for each arrival, so that a bad line is reported under the name of the step that
        // caused it.
        log.clear();
        a.go();
        ASSERT_EQ(scene(), a.scene);
        EXPECT_EQ(current_screen(), a.first);
        // One more second lets messages that come late, after the page has opened, be caught too.
        run(1);
        for (const engine::LogLine& line : log.lines())
            EXPECT_LT(int(line.level), int(engine::LogLevel::warning)) << line.text;
    }
}

TEST_F(Game, TimeOutGameOverThenTheVideoContinueGivesAQuarterOfTheTime) {
    play_level(1);
    // The full minute is used up, yet the status stays GAME_PLAY: a time-out has the same
    // two-second wait as a win, run out by the 2.1 seconds below.
    run(60);
    EXPECT_LE(timer().RemainingTime, 0.f);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    run(2.1);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_OVER);
    frames(2);
    EXPECT_TRUE(object("Canvas/GameOver/Ins").active_self());
    EXPECT_FALSE(object("Canvas/GameOver/FailMainScreen").active_self());
    EXPECT_EQ(text_of("Canvas/GameOver/Ins/Dialogue"), "Watch Video to get some more time");
    run(1);

    // A video is there; the player watches it to the end.
    ASSERT_TRUE(ads_backend->fill(ads::AdFormat::rewarded_video));
    // The steps of the video are played by hand and in order. The page gets a frame to notice that
    // a video is there, and after the reward and the closing the game gets another before the
    // continue is checked.
    frames(1);
    press("Canvas/GameOver/Ins/WatchVideo");
    ASSERT_TRUE(ads_backend->reward());
    ASSERT_TRUE(ads_backend->close());
    frames(1);
    EXPECT_TRUE(game::GameManager::isVideoShown);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    // A quarter of the level's 60 seconds.
    EXPECT_FLOAT_EQ(timer().RemainingTime, 15.f);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    // The countdown drops by whole seconds, so a little more than one second takes exactly 1 off,
    // from 15 to 14.
    run(1.05);
    EXPECT_FLOAT_EQ(timer().RemainingTime, 14.f);
    EXPECT_EQ(text_of("Canvas/TimerLabel"), "00:14");
    // 14 seconds are left and the wait takes 2 more, which makes 16; the 0.05 already run beyond
    // the last tick gives the margin.
    run(16);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER) << "the second time out ends it again";
}

TEST_F(Game, PauseFreezesTheCountdownAndASecondPauseIsIgnored) {
    play_level(2);
    run(5);
    // Kept as a reading, not a number, so the test does not depend on how long level 2 lasts.
    const float left = timer().RemainingTime;
    const std::size_t before = clicks();
    press("Canvas/GamePlay/PauseButton");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::PAUSE);
    EXPECT_TRUE(timer().IsPause);
    EXPECT_EQ(current_screen(), SCREEN_NAME::PAUSE);
    EXPECT_EQ(world().time().time_scale(), 0.0);
    EXPECT_TRUE(log.contains("TimeScale 0"));
    EXPECT_EQ(clicks(), before + 1);
    // Ten seconds of running with the time scale at 0 must not take anything off the countdown.
    run(10);
    EXPECT_FLOAT_EQ(timer().RemainingTime, left);

    press("Canvas/GamePlay/PauseButton");
    EXPECT_EQ(clicks(), before + 1) << "no sound for an ignored press";
    EXPECT_EQ(current_screen(), SCREEN_NAME::PAUSE);

    press("Canvas/Pause/Resume");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    EXPECT_FALSE(timer().IsPause);
    EXPECT_EQ(world().time().time_scale(), 1.0);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    EXPECT_FALSE(object("Canvas/Pause").active_self());
    run(1.05);
    // The countdown goes on from where it stood: none of the ten paused seconds is made up for.
    EXPECT_FLOAT_EQ(timer().RemainingTime, left - 1);
}

TEST_F(Game, MenuFromTheGameKeepsTheChoicesAndOpensTheMainMenu) {
    play_level(3);
    // Set straight on the manager, not through the shop or the mode page, so the test asks one
    // thing: whether its fields outlive the change of scene.
    gm().selectedGun = 4;
    gm().mode = 3;
    press("Canvas/GamePlay/PauseButton");
    press("Canvas/Pause/Menu");
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::BEGIN);
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }, 1));
    frames(1);
    EXPECT_EQ(current_screen(), SCREEN_NAME::MAIN_MENU);
    EXPECT_EQ(gm().currentLevel, 3);
    EXPECT_EQ(gm().selectedGun, 4);
    EXPECT_EQ(gm().mode, 3);
    EXPECT_EQ(world().find_all<game::GameManager>().size(), 1u);
}

TEST_F(Game, RestartReloadsTheLevelAfresh) {
    play_level(1);
    // One animal fewer and three seconds gone give the restart something to undo. On an untouched
    // level the checks below would pass even if nothing had been reloaded.
    level().SetRemainingEnemies(level().RemainingEnemies() - 1);
    run(3);
    press("Canvas/GamePlay/PauseButton");
    press("Canvas/Pause/Restart");
    frames(2); // the reload at the end of the click's frame, then the level start
    EXPECT_EQ(scene(), gameplay_scene);
    EXPECT_FLOAT_EQ(timer().RemainingTime, level().LevelTime);
    EXPECT_EQ(level().RemainingEnemies(), level().TotalEnemies());
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
}

TEST_F(Game, EveryLevelHasItsPartsAndATimeBetweenOneAndThreeMinutes) {
    play_level(1);
    auto& controller = *game::GameManager::CONTROLLER;
    ASSERT_EQ(controller.levels.size(), 15u);
    // All fifteen levels are reached through the controller's list, including those that are not
    // active while level 1 is played.
    for (std::size_t i = 0; i < controller.levels.size(); ++i) {
        SCOPED_TRACE(i + 1);
        game::Level& l = *controller.levels[i];
        EXPECT_GE(l.LevelTime, 60.f);
        EXPECT_LE(l.LevelTime, 180.f);
        EXPECT_NE(l.transform().find("PlayerSpawningPoint"), nullptr);
        engine::Transform* enemies = l.transform().find("Enemies");
        // Stops the test when it fails, because the next line uses the pointer; the spawning point
        // is only looked for, so there an EXPECT is enough.
        ASSERT_NE(enemies, nullptr);
        EXPECT_GT(enemies->child_count(), 0);
    }
}

} // namespace
