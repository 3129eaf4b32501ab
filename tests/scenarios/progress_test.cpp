/*
 * Plays levels to their end and compares what they leave in the store, in the game manager and on
 * the pages. The usual path is one frame for the first-run values, then prepared store entries, a
 * level, kill_all(), and a run longer than the 2 seconds that a completion waits. Entries written
 * before that first frame could be replaced by the first-run values, so the order matters. The
 * store outlives start(), which begins a new run on the same data. Other tests here cover play
 * without a level, a kill and a time-out close together, and one kill too many.
 */
#include "tests/scenarios/game_fixture.hpp"

#include "game/controls/gameplay_ui.hpp"
#include "game/screens/level_complete.hpp"

using namespace scenario;
using game::GAME_STATUS;
using game::SCREEN_NAME;

namespace {

// What the level-complete screen books, from a prepared store.
TEST_F(Game, CompletionBooksUnlockBestsScoreAndCoins) {
    // Stored values are the bests before the level is played; the two flags say whether the new
    // result must replace each. Stars and seconds are kept as separate bests: in the fourth row
    // the 8 stars stay while the 5 seconds rise. In the last row 59 seconds cannot be beaten, as
    // level 1 has 60 and the completion waits 2.
    const struct Case {
        const char* name;
        int unlocked, played;
        int stored_stars, stored_seconds;
        int expect_unlocked;
        bool stars_raised, seconds_raised;
    } cases[] = {
        {"highest unlocked level", 4, 4, 0, 0, 5, true, true},
        {"an older level", 4, 2, 8, 10, 4, false, true},
        {"a level beyond the unlock", 5, 5, 0, 0, 6, true, true},
        {"fewer stars, more seconds", 3, 1, 8, 5, 3, false, true},
        {"nothing better", 3, 1, 8, 59, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty store and a new run; otherwise the results booked by the row
        // before would count in its score.
        store->delete_all();
        start();
        frames(1); // first-run values
        store->set_int("LEVEL", c.unlocked);
        store->set_int("LEVEL_STARS" + std::to_string(c.played), c.stored_stars);
        store->set_int("LEVEL_REMAINING_TIME" + std::to_string(c.played), c.stored_seconds);
        // Starting from 1000 shows that the coins are added to the purse and do not replace it.
        store->set_int("TOTAL_STARS", 1000);
        play_level(c.played);
        const int animals = level().TotalEnemies();
        kill_all();
        run(2.5);
        ASSERT_EQ(current_screen(), SCREEN_NAME::LEVEL_COMPLETE);
        // Read from the game manager, so the table needs no knowledge of the different levels'
        // times.
        const int stars = gm().levelStars, seconds = gm().levelRemainingTime;
        EXPECT_EQ(store->get_int("LEVEL"), c.expect_unlocked);
        EXPECT_EQ(store->get_int("LEVEL_STARS" + std::to_string(c.played)), c.stars_raised ? stars : c.stored_stars);
        EXPECT_EQ(store->get_int("LEVEL_REMAINING_TIME" + std::to_string(c.played)),
                  c.seconds_raised ? seconds : c.stored_seconds);
        EXPECT_EQ(store->get_int("TOTAL_STARS"), 1000 + 500 * animals);
        int score = 0;
        // Adds up to LEVEL as it stands after booking, so a level unlocked just now is included.
        // The products use the stored bests, not the result just played.
        for (int n = 1; n <= store->get_int("LEVEL"); ++n)
            score += store->get_int("LEVEL_STARS" + std::to_string(n)) *
                     store->get_int("LEVEL_REMAINING_TIME" + std::to_string(n));
        EXPECT_EQ(store->get_int("SCORES"), score);
        EXPECT_EQ(text_of("Canvas/LevelComplete/Score"), std::to_string(score));
    }
}

TEST_F(Game, ScoreIsTheSumOfStarsTimesSecondsOverUnlockedLevels) {
    frames(1);
    store->set_int("LEVEL", 1);
    store->set_int("LEVEL_STARS2", 5);
    store->set_int("LEVEL_REMAINING_TIME2", 10);
    store->set_int("LEVEL_STARS3", 7); // beyond the unlock after this run: not counted
    store->set_int("LEVEL_REMAINING_TIME3", 100);
    play_level(1);
    run(10);
    kill_all();
    run(2.5);
    // Level 1: 8 stars and 48 seconds; "LEVEL" becomes 2.
    EXPECT_EQ(store->get_int("LEVEL"), 2);
    // 384 + 50 = 434. Level 3 would have added another 700, so counting it by mistake could not go
    // unnoticed.
    EXPECT_EQ(store->get_int("SCORES"), 8 * 48 + 5 * 10);
}

TEST_F(Game, FreeRideShowsTheOverlayWithoutALevelOrCountdown) {
    ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
    frames(1);
    // Set before the loading page is shown, so the game scene already starts in this mode.
    gm().GameMode = game::GAME_MODE::FREE_RIDE;
    game::GameManager::UI->Show(SCREEN_NAME::LOADING);
    ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
    // Longer than level 1's 60 seconds and the 2-second wait together. A running countdown would
    // have ended the game by now, so a RemainingTime of 0 must not be taken for a time-out here.
    run(90);
    EXPECT_EQ(current_screen(), SCREEN_NAME::GAME_PLAY);
    EXPECT_FLOAT_EQ(timer().RemainingTime, 0.f);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_PLAY);
    for (const auto& l : game::GameManager::CONTROLLER->levels) EXPECT_FALSE(l->game_object().active_self());
}

TEST_F(Game, TheLastKillAndTheTimeOutRaceByWhoStartedFirst) {
    play_level(1);
    // The countdown runs on during the completion's 2-second wait, so it reaches zero before the
    // level is booked. The level must still be won, with one star.
    run(59.5); // about half a second left
    kill_all();
    run(3);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::SUCCESS) << "the kill came first";
    EXPECT_EQ(gm().levelStars, 1);

    start();
    play_level(1);
    // The game over has a 2-second wait of its own, so the status is still GAME_PLAY when the last
    // animal dies. That kill must not turn the result round.
    run(60.2); // the time ran out a moment ago
    kill_all();
    run(3);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::GAME_OVER) << "the time-out came first";
}

TEST_F(Game, KillsBeyondTheLastShowANegativeCounterAndCompleteOnce) {
    play_level(1);
    auto* overlay = game::GameManager::UI->GetUI<game::GamePlayUI>(SCREEN_NAME::GAME_PLAY);
    ASSERT_NE(overlay, nullptr);
    kill_all();
    // kill_all() has brought the counter to 0, so this makes it -1, and the completion is already
    // waiting.
    level().SetRemainingEnemies(level().RemainingEnemies() - 1);
    overlay->ShowEnemiesLeft();
    EXPECT_EQ(text_of("Canvas/GamePlay/EnemiesCountFrame/Count"), "-1 / " + std::to_string(level().TotalEnemies()));
    // Read while the completion is still waiting, so nothing has been booked yet. A second booking
    // would show as 1000 per animal in place of 500.
    const int before = store->get_int("TOTAL_STARS");
    run(3);
    EXPECT_EQ(gm().gameStatus, GAME_STATUS::SUCCESS);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), before + 500 * level().TotalEnemies()) << "booked once";
    // The page registered under GAME_PLAY is a GamePlayUI, so asking for it as another type must
    // throw and not hand back a wrong pointer.
    EXPECT_THROW(game::GameManager::UI->GetUI<game::LevelComplete>(SCREEN_NAME::GAME_PLAY), std::logic_error);
}

} // namespace
