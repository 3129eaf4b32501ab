/*
 * Checks the game's small rules: stars for the time left, the time and counter texts, and the
 * set-up of stored progress. The set-up tests attach a settings store to PlayerPrefs, run
 * initialise_first_run and, in most of them, upgrade_1_4 after it, then read the store directly.
 * The captured log tells which of the two steps did its work. Most use a store in memory; the last
 * needs a real file, because it plants values through SQLite itself.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/store/store_readout.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/init_preferences.hpp"
#include "game/core/time_text.hpp"

using namespace game;

namespace {

// A bound gives the stars of the row below it: 70 gives 7, while 70.1 gives 8. Above 70 the count
// stays at 8, and at 10 or less, even below zero, it stays at 1.
TEST(Stars, BoundsBelongToTheLowerRow) {
    const struct {
        double percent;
        int stars;
    } cases[] = {{100, 8}, {70.1, 8}, {70, 7}, {60.5, 7}, {60, 6}, {50, 5}, {40.01, 5}, {40, 4}, {30, 3},
                 {20.5, 3}, {20, 2}, {10.01, 2}, {10, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) EXPECT_EQ(stars_for_time_left(c.percent), c.stars) << c.percent << " %";
}

// Fractions are cut, not rounded: 59.99 gives 00:59. Whole hours drop out: 3725 seconds are 1 h 2
// min 5 s and give 02:05. Negative times give 00:00.
TEST(TimeText, MinutesAndSecondsOfATimeSpan) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{65, "01:05"},    {0, "00:00"},   {59.99, "00:59"}, {22.5, "00:22"}, {21.5, "00:21"},
                 {180, "03:00"},   {3725, "02:05"}, {-0.5, "00:00"}, {-12, "00:00"}, {45, "00:45"}};
    for (const auto& c : cases) EXPECT_EQ(minutes_seconds(c.seconds), c.text) << c.seconds;
}

// The remaining count is printed as it comes, without stopping at zero.
TEST(Counter, RemainingSlashTotal) {
    EXPECT_EQ(enemies_left_text(5, 5), "5 / 5");
    EXPECT_EQ(enemies_left_text(0, 5), "0 / 5");
    EXPECT_EQ(enemies_left_text(-1, 5), "-1 / 5");
}

// The fixture owns the store and PlayerPrefs gets a plain pointer to it, so TearDown detaches it
// before the store is destroyed.
struct Prefs : ::testing::Test {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open_in_memory();
    engine::MemoryLogSink sink;
    void SetUp() override { engine::PlayerPrefs::attach(store.get()); }
    void TearDown() override { engine::PlayerPrefs::attach(nullptr); }
};

TEST_F(Prefs, FreshInstallWritesFirstRunValuesThenTheUpgradeOnce) {
    initialise_first_run();
    upgrade_1_4();
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Init Prefs", "Update Prefs"}));
    EXPECT_TRUE(store->get_bool("IS_LOCKED_GUN1"));
    // The default of -1 tells a stored 0 from a missing key.
    for (int g = 2; g <= 5; ++g) EXPECT_EQ(store->get_int("IS_LOCKED_GUN" + std::to_string(g), -1), 0);
    EXPECT_EQ(store->get_int("LEVEL"), 1);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_TRUE(store->has_key("LEVEL_STARS" + std::to_string(n)));
        EXPECT_TRUE(store->has_key("LEVEL_REMAINING_TIME" + std::to_string(n)));
    }
    // Ten levels get their keys, and no eleventh. The second pass below logs nothing, as the first
    // has left both marks.
    EXPECT_FALSE(store->has_key("LEVEL_STARS11"));
    sink.clear();
    initialise_first_run();
    upgrade_1_4();
    EXPECT_TRUE(sink.texts().empty());
}

TEST_F(Prefs, UpgradeKeepsOldProgressAndTurnsStrayGunFlagsOff) {
    // Despite its name, a true IS_FIRST_TIME means that the first run is already done. Only the
    // upgrade works here: it turns the gun flag 2 and the advert counter 9 into 0 and adds the
    // missing level keys.
    store->set_bool("IS_FIRST_TIME", true);
    store->set_int("LEVEL", 7);
    store->set_int("TOTAL_STARS", 12000);
    store->set_int("LEVEL_STARS3", 6);
    store->set_int("IS_LOCKED_GUN2", 2); // reads as not owned
    store->set_int("INTERSTITIAL_AD", 9);
    initialise_first_run();
    upgrade_1_4();
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Update Prefs"}));
    EXPECT_EQ(store->get_int("LEVEL"), 7);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 12000);
    EXPECT_EQ(store->get_int("LEVEL_STARS3"), 6);
    EXPECT_EQ(store->get_int("IS_LOCKED_GUN2"), 0);
    EXPECT_EQ(store->get_int("INTERSTITIAL_AD"), 0);
    EXPECT_TRUE(store->get_bool("IS_UPDATED_1_4"));
    EXPECT_TRUE(store->has_key("LEVEL_REMAINING_TIME10"));
}

// The first-run mark lost or holding something else than 1 on an installation with progress:
// the set-up never takes the progress away, and only fills in what is missing.
TEST_F(Prefs, AFirstRunMarkLostOnAStoreWithProgressKeepsTheProgress) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<std::pair<const char*, int>> after;
    };
    // Each row holds a different sign of progress: a level, a balance, stars, a gun or the second
    // balance. In "stars_only" the first gun's stored 0 stays 0, since only missing keys are
    // filled in.
    const Case cases[] = {
        {"level_and_bought_gun", {{"LEVEL", 5}, {"TOTAL_STARS", 2500}, {"IS_LOCKED_GUN2", 1}},
         {{"LEVEL", 5}, {"TOTAL_STARS", 2500}, {"IS_LOCKED_GUN1", 1}, {"IS_LOCKED_GUN2", 1}, {"IS_LOCKED_GUN3", 0},
          {"LEVEL_STARS1", 0}, {"SCORES", 0}}},
        {"mark_not_one_coins_only", {{"IS_FIRST_TIME", 2}, {"TOTAL_STARS", 700}}, {{"TOTAL_STARS", 700}, {"LEVEL", 1}}},
        {"stars_only", {{"IS_FIRST_TIME", 0}, {"LEVEL_STARS4", 3}, {"IS_LOCKED_GUN1", 0}},
         {{"LEVEL_STARS4", 3}, {"LEVEL", 1}, {"IS_LOCKED_GUN1", 0}}},
        {"gun_only", {{"IS_LOCKED_GUN5", 1}}, {{"IS_LOCKED_GUN5", 1}, {"TOTAL_STARS", 0}}},
        {"second_balance_only", {{"coins", 40}}, {{"coins", 40}, {"IS_LOCKED_GUN1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one store, so progress left from the row before would count in this one.
        store->delete_all();
        sink.clear();
        for (const auto& [key, value] : c.stored) store->set_int(key, value);
        initialise_first_run();
        upgrade_1_4();
        // With -99 as the default, a missing key cannot pass for a stored 0.
        for (const auto& [key, value] : c.after) EXPECT_EQ(store->get_int(key, -99), value) << key;
        EXPECT_TRUE(store->get_bool("IS_FIRST_TIME"));
        EXPECT_FALSE(sink.contains("Init Prefs"));
        EXPECT_TRUE(sink.contains_part("no first-run mark (IS_FIRST_TIME); keeping the progress"));
    }
    // Without progress the set-up runs as on a fresh installation, over a stray mark too.
    store->delete_all();
    sink.clear();
    // A mark of 2, a first gun at 0 and LEVEL 1 do not count as progress. The full set-up
    // therefore runs and writes over the gun's 0, unlike in "stars_only" above.
    store->set_int("IS_FIRST_TIME", 2);
    store->set_int("IS_LOCKED_GUN1", 0);
    store->set_int("LEVEL", 1);
    initialise_first_run();
    EXPECT_TRUE(sink.contains("Init Prefs"));
    EXPECT_TRUE(store->get_bool("IS_LOCKED_GUN1"));
}

// The same on a file where another program put values of another type: the mark as a word,
// the balance as a fraction. Neither is written over; the balance counts as progress.
TEST(FirstRun, ValuesThatReadAsAbsentAreNotWrittenOver) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brannoch-first-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "settings.sqlite3";
    // The temporary store creates the file and its table and closes at the end of this statement,
    // before SQLite opens the file directly. LEVEL 1 is no progress, which leaves the planted
    // balance as the only sign of it.
    engine::SettingsStore::open_file(file)->set_int("LEVEL", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('IS_FIRST_TIME', 'yes'), ('TOTAL_STARS', 1000.5)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        // The block ends the store's life before the file is read back and removed.
        engine::MemoryLogSink sink;
        auto store = engine::SettingsStore::open_file(file);
        engine::PlayerPrefs::attach(store.get());
        initialise_first_run();
        engine::PlayerPrefs::attach(nullptr);
        EXPECT_FALSE(sink.contains("Init Prefs"));
        // The row is there, but its fraction does not read as a whole number: holds() sees it,
        // has_key() does not.
        EXPECT_TRUE(store->holds("TOTAL_STARS"));
        EXPECT_FALSE(store->has_key("TOTAL_STARS"));
        EXPECT_TRUE(store->get_bool("IS_LOCKED_GUN1"));
    }
    // Reading the file afresh shows that the balance is still the planted 1000.5.
    const engine::StoreReadout readout = engine::read_settings_file(file);
    const bool noted = std::any_of(readout.notes.begin(), readout.notes.end(), [](const std::string& note) {
        return note.find("\"TOTAL_STARS\" holds the real 1000.5") != std::string::npos;
    });
    EXPECT_TRUE(noted);
    std::filesystem::remove_all(dir);
}

} // namespace
