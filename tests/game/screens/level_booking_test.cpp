#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/init_preferences.hpp"
#include "game/screens/level_complete.hpp"

using namespace game;

namespace {

struct Booking : ::testing::Test {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open_in_memory();
    Booking() {
        engine::PlayerPrefs::attach(store.get());
        initialise_first_run();
    }
    ~Booking() override { engine::PlayerPrefs::attach(nullptr); }
    static std::string stars(int n) { return AppConstants::numbered(AppConstants::LEVEL_STARS, n); }
    static std::string seconds(int n) { return AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, n); }
};

// A "LEVEL" lost or below 1 counts as 1: completing level 1 opens level 2, and its result counts.
TEST_F(Booking, AStoredLevelBelowOneCountsAsOne) {
    const std::optional<int> stored[] = {std::nullopt, 0, -5, INT_MIN};
    for (const std::optional<int> level : stored) {
        SCOPED_TRACE(level ? std::to_string(*level) : "absent");
        if (level)
            store->set_int(AppConstants::LEVEL, *level);
        else
            store->delete_key(AppConstants::LEVEL);
        store->set_int(stars(1), 0);
        store->set_int(seconds(1), 0);
        const LevelBooking booked = book_level_complete({1, 4, 30, 2, 10}, 0);
        EXPECT_EQ(store->get_int(AppConstants::LEVEL), 2);
        EXPECT_EQ(booked.total_score, 4 * 30);
    }
}

TEST_F(Booking, TheScoreSumsStarsTimesSecondsUpToTheUnlockedLevel) {
    store->set_int(AppConstants::LEVEL, 1);
    store->set_int(stars(1), 8);
    store->set_int(seconds(1), 50);
    const LevelBooking booked = book_level_complete({2, 5, 10, 6, 10}, 0);
    EXPECT_EQ(store->get_int(AppConstants::LEVEL), 2); // completing level 2 while LEVEL was 1 still unlocks
    EXPECT_EQ(booked.total_score, 8 * 50 + 5 * 10);
    EXPECT_EQ(store->get_int(AppConstants::SCORES), 450);
    EXPECT_EQ(booked.earned, 3000);
    EXPECT_EQ(store->get_int(AppConstants::TOTAL_STARS), 3000);
}

// Stars and time left are each kept at their best, whichever run brought it.
TEST_F(Booking, AWorseRunKeepsTheBestStarsAndTheBestTime) {
    store->set_int(stars(1), 6);
    store->set_int(seconds(1), 40);
    book_level_complete({1, 3, 50, 2, 10}, 0); // fewer stars, more time left
    EXPECT_EQ(store->get_int(stars(1)), 6);
    EXPECT_EQ(store->get_int(seconds(1)), 50);
    book_level_complete({1, 7, 20, 2, 10}, 0); // more stars, less time left
    EXPECT_EQ(store->get_int(stars(1)), 7);
    EXPECT_EQ(store->get_int(seconds(1)), 50);
}

// Values no game run writes, planted by hand: the booking ends and stays in range.
TEST_F(Booking, PlantedValuesNeitherHangNorOverflow) {
    store->set_int(AppConstants::LEVEL, INT32_MAX);
    store->set_int(AppConstants::TOTAL_STARS, INT32_MAX - 100);
    store->set_int(stars(3), 8);
    store->set_int(seconds(3), 10);
    store->set_int(stars(12), 8); // beyond the scene's levels: not counted
    store->set_int(seconds(12), 1000);
    const LevelBooking booked = book_level_complete({1, 4, 20, 3, 10}, 0);
    EXPECT_EQ(store->get_int(AppConstants::LEVEL), INT32_MAX);
    EXPECT_EQ(booked.total_score, 4 * 20 + 8 * 10);
    EXPECT_EQ(store->get_int(AppConstants::TOTAL_STARS), INT32_MAX);

    store->set_int(stars(1), INT32_MAX);
    store->set_int(seconds(1), INT32_MAX);
    EXPECT_EQ(book_level_complete({1, 4, 20, 3, 10}, INT32_MAX).total_score, INT32_MAX);
    store->set_int(stars(1), 4);
    store->set_int(seconds(1), 20);
    store->set_int(stars(3), INT32_MIN);
    store->set_int(seconds(3), INT32_MAX);
    EXPECT_EQ(book_level_complete({1, 4, 20, 3, 10}, 0).total_score, INT32_MIN);
}

} // namespace

// Another program changes the balance while it holds the store locked, and the booking has to
// wait: the booking lands as a change on top of the other program's, not as a stale total.
TEST(BookingWithAnotherWriter, KeepsWhatTheOtherProgramCommitted) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brannoch-booking-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "settings.sqlite3";
    {
        auto store = engine::SettingsStore::open_file(file);
        engine::PlayerPrefs::attach(store.get());
        initialise_first_run();
        store->set_int(AppConstants::TOTAL_STARS, 1500);

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE prefs SET value = value + 777 WHERE key = 'TOTAL_STARS'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        engine::MemoryLogSink quiet;
        book_level_complete({1, 8, 30, 1, 10}, 0); // one animal: + 500, kept back
        EXPECT_EQ(store->get_int(AppConstants::TOTAL_STARS), 2000);
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        engine::PlayerPrefs::attach(nullptr);
    }
    EXPECT_EQ(engine::SettingsStore::open_file(file)->get_int(AppConstants::TOTAL_STARS), 2777);
    fs::remove_all(dir);
}
