// Stops the game with SIGKILL at random moments of a first run and of level completions,
// then checks that the next start finds each group of writes whole or not at all, and the
// file intact.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/store_readout.hpp"
#include "engine/store/trophy_log.hpp"
#include "game/core/init_preferences.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::int32_t>;

// Starts the child, waits for its signs of life (1: its store is open, 2: its first level
// completion, or kill, is stored), runs `meanwhile`, lets it run for `run_for`, then kills it.
// A `mode` goes to the child after the file.
void run_and_kill(const fs::path& file, int signs, std::chrono::microseconds run_for,
                  const std::function<void()>& meanwhile = {}, const char* mode = nullptr) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = STORE_KILL_CHILD;
    std::string path = file.string();
    std::string extra = mode != nullptr ? mode : "";
    char* argv[] = {program.data(), path.data(), mode != nullptr ? extra.data() : nullptr, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    int got = 0;
    for (char sign = 0; got < signs && ::read(out[0], &sign, 1) == 1;) ++got;
    if (meanwhile && got == signs) meanwhile();
    std::this_thread::sleep_for(run_for);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]); // only now, so the child never meets a closed pipe
    ASSERT_EQ(got, signs) << "the child stopped before it was killed";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// What a later start sees: the store opened as the game opens it.
// A kill never damages the write-ahead log: what it cuts short is only the last save.
Values values_at_start(const fs::path& file) {
    engine::MemoryLogSink sink;
    auto store = engine::SettingsStore::open_file(file);
    auto all = store->all();
    EXPECT_FALSE(sink.contains_part("write-ahead log")) << "a kill is no damage";
    return {all.begin(), all.end()};
}

std::int32_t value(const Values& v, const std::string& key) {
    auto it = v.find(key);
    return it == v.end() ? -1 : it->second; // -1: absent, which no key of a whole group is
}

// Empty, or a whole first run with levels 1 to LEVEL - 1 completed (see the child), so any
// store that holds part of a group fails here.
::testing::AssertionResult consistent(const Values& v) {
    if (v.empty()) return ::testing::AssertionSuccess();
    auto fail = [&](const std::string& why) {
        std::string all;
        for (const auto& [k, x] : v) all += k + "=" + std::to_string(x) + " ";
        return ::testing::AssertionFailure() << why << " in " << all;
    };
    for (const char* key : {"IS_FIRST_TIME", "IS_UPDATED_1_4", "IS_LOCKED_GUN1"})
        if (value(v, key) != 1) return fail(std::string(key) + " is not 1");
    for (const char* key : {"IS_LOCKED_GUN2", "IS_LOCKED_GUN3", "IS_LOCKED_GUN4", "IS_LOCKED_GUN5", "INTERSTITIAL_AD"})
        if (value(v, key) != 0) return fail(std::string(key) + " is not 0");
    const int level = value(v, "LEVEL");
    if (level < 1 || level > 11) return fail("LEVEL out of range");
    int score = 0;
    for (int i = 1; i <= 10; ++i) {
        const int stars = i < level ? i % 8 + 1 : 0, seconds = i < level ? 10 * i : 0;
        if (value(v, "LEVEL_STARS" + std::to_string(i)) != stars) return fail("LEVEL_STARS" + std::to_string(i));
        if (value(v, "LEVEL_REMAINING_TIME" + std::to_string(i)) != seconds)
            return fail("LEVEL_REMAINING_TIME" + std::to_string(i));
        score += stars * seconds;
    }
    if (value(v, "TOTAL_STARS") != (level - 1) * 1500) return fail("TOTAL_STARS does not match LEVEL");
    if (value(v, "SCORES") != score) return fail("SCORES does not match the stars");
    if (v.size() != 31) return fail("stray keys");
    return ::testing::AssertionSuccess();
}

class StoreKill : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brannoch-kill-" + std::string(test_info()->name()) + "-" +
                                           std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    const ::testing::TestInfo* test_info() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

    fs::path dir;
    fs::path file() const { return dir / engine::settings_file_name; }
    std::mt19937 random{20261224};
};

TEST_F(StoreKill, AFirstRunIsWholeOrNotThere) {
    std::uniform_int_distribution<int> micros(0, 3000);
    int empty = 0, whole = 0;
    for (int kill = 0; kill < 100; ++kill) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        run_and_kill(file(), 1, std::chrono::microseconds(micros(random)));
        // Before anything opens it: the readout shows what the game will find, whatever the kill cut short.
        const engine::StoreReadout shown = engine::read_settings_file(file());
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
        const Values found = values_at_start(file());
        ASSERT_TRUE(consistent(found)) << "kill " << kill;
        ASSERT_EQ(shown.problem, "") << "kill " << kill;
        ASSERT_EQ(Values(shown.entries.begin(), shown.entries.end()), found) << "kill " << kill;
        (found.empty() ? empty : whole)++;

        // The next start finishes the job: level 1 is open whatever moment the kill hit.
        auto store = engine::SettingsStore::open_file(file());
        engine::PlayerPrefs::attach(store.get());
        {
            engine::PlayerPrefs::WriteGroup group;
            game::initialise_first_run();
            game::upgrade_1_4();
        }
        engine::PlayerPrefs::attach(nullptr);
        ASSERT_EQ(store->get_int("LEVEL"), found.empty() ? 1 : value(found, "LEVEL")) << "kill " << kill;
        store.reset();
        ASSERT_TRUE(consistent(values_at_start(file())));
    }
    RecordProperty("empty", empty);
    RecordProperty("whole", whole);
}

TEST_F(StoreKill, ALevelCompletionIsWholeOrNotThere) {
    std::uniform_int_distribution<int> micros(0, 8000);
    Values last;
    int changes = 0;
    for (int kill = 0; kill < 100; ++kill) {
        run_and_kill(file(), 2, std::chrono::microseconds(micros(random)));
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
        const Values found = values_at_start(file());
        ASSERT_TRUE(consistent(found)) << "kill " << kill;
        if (found != last) ++changes;
        last = found;
    }
    // Each run stores at least one completion before its kill, so the kills land while progress
    // is being made (a run may by chance end on the state it began with: a cycle is 11 groups).
    EXPECT_GT(changes, 50);
}

// Changes put aside at an exit the store was locked through are applied at the next start in
// the commit that records them as applied: a kill at any moment of that start leaves them to
// the start after, or applied, and never applied twice.
TEST_F(StoreKill, ChangesPutAsideApplyOnceWhateverTheMomentOfAKill) {
    std::uniform_int_distribution<int> micros(0, 4000);
    const fs::path aside = dir / (std::string(engine::settings_file_name) + ".unsaved");
    int applied_by_the_child = 0;
    for (int kill = 0; kill < 60; ++kill) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto store = engine::SettingsStore::open_file(file());
            store->set_int("LEVEL", 4);
            store->set_int("TOTAL_STARS", 1000);
        }
        std::FILE* out = std::fopen(aside.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("brannoch changes put aside 1\nid kill-test\nadd 500 TOTAL_STARS\nset 5 LEVEL\nend\n", out);
        std::fclose(out);

        int signs = 0;
        run_and_kill(file(), signs, std::chrono::microseconds(micros(random)), {}, "open-only");
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
        if (!fs::exists(aside)) ++applied_by_the_child;
        const Values found = values_at_start(file());
        ASSERT_EQ(found, (Values{{"LEVEL", 5}, {"TOTAL_STARS", 1500}})) << "kill " << kill;
        ASSERT_FALSE(fs::exists(aside)) << "kill " << kill;
    }
    RecordProperty("applied_by_the_child", applied_by_the_child);
}

// Changes are put aside at exit in a file written whole or not at all: a kill while writing it
// leaves the last complete one (or none), which the next start applies in full.
TEST_F(StoreKill, ChangesPutAsideAreWholeWhateverTheMomentOfAKill) {
    std::uniform_int_distribution<int> micros(0, 5000);
    int none = 0;
    for (int kill = 0; kill < 60; ++kill) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto store = engine::SettingsStore::open_file(file());
            store->set_int("TOTAL_STARS", 1000);
        }
        run_and_kill(file(), 1, std::chrono::microseconds(micros(random)), {}, "put-aside");
        const fs::path aside = dir / (std::string(engine::settings_file_name) + ".unsaved");
        const bool was_there = fs::exists(aside);
        none += was_there ? 0 : 1;
        const Values found = values_at_start(file());
        const Values expected = was_there ? Values{{"LEVEL", 9}, {"TOTAL_STARS", 2000}} : Values{{"TOTAL_STARS", 1000}};
        ASSERT_EQ(found, expected) << "kill " << kill;
        ASSERT_FALSE(fs::exists(aside)) << "kill " << kill;
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
    }
    RecordProperty("none_put_aside_yet", none);
}

// A damaged store is replaced at start by a new file holding what it could still read, made
// complete beside it before the damaged one moves aside: a kill at any moment of that leaves
// the next start with every readable entry, never with a fresh store that lost them.
TEST_F(StoreKill, ADamagedStoreIsReplacedWithWhatItHeldWhateverTheMomentOfAKill) {
    std::uniform_int_distribution<int> micros(0, 6000);
    Values written;
    for (int i = 0; i < 40; ++i) written["KEY" + std::to_string(100 + i)] = i * 7;
    int replaced_by_the_child = 0;
    for (int kill = 0; kill < 60; ++kill) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto store = engine::SettingsStore::open_file(file());
            engine::SettingsStore::WriteGroup group(*store);
            for (const auto& [key, value] : written) store->set_int(key, value);
        }
        // The tenth cell pointer of the table's one page pointed past the page's end.
        std::fstream bytes(file(), std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(4096 + 8 + 2 * 10);
        bytes.write("\xff\xf0", 2);
        bytes.close();

        run_and_kill(file(), 0, std::chrono::microseconds(micros(random)), {}, "open-only");
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                ++replaced_by_the_child;
                break;
            }
        Values expected = written;
        expected.erase(std::next(expected.begin(), 10));
        ASSERT_EQ(values_at_start(file()), expected) << "kill " << kill;
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
    }
    RecordProperty("replaced_by_the_child", replaced_by_the_child);
}

// A second game started while the first one plays keeps off its store: the first one's
// progress goes on whole, and the second one's play is not kept.
TEST_F(StoreKill, ASecondGameOnTheFolderPlaysWithoutTouchingIt) {
    bool second_was_persistent = true;
    run_and_kill(file(), 2, std::chrono::milliseconds(20), [&] {
        auto second = engine::SettingsStore::open_file(file());
        second_was_persistent = second->is_persistent();
        engine::PlayerPrefs::attach(second.get());
        for (int i = 0; i < 50; ++i) engine::PlayerPrefs::add_int("TOTAL_STARS", 500);
        engine::PlayerPrefs::set_int("LEVEL", 99);
        engine::PlayerPrefs::attach(nullptr);
    });
    EXPECT_FALSE(second_was_persistent);
    ASSERT_EQ(integrity(file()), "ok");
    EXPECT_TRUE(consistent(values_at_start(file())));
}

// Kills stopped at random moments of their writes (and of the dropping of old ones once the
// log is full): each kill is whole or not there, none is missing between those kept, and the
// file stays intact.
TEST_F(StoreKill, AKillInTheTrophyLogIsWholeOrNotThere) {
    std::uniform_int_distribution<int> micros(0, 8000);
    long last = 0;
    int changes = 0;
    for (int kill = 0; kill < 100; ++kill) {
        run_and_kill(file(), 2, std::chrono::microseconds(micros(random)), {}, "trophies");
        // As the kill left it, its write-ahead log and all: what --print-trophies shows.
        const engine::TrophyReadout shown = engine::read_trophy_file(file());
        ASSERT_EQ(integrity(file()), "ok") << "kill " << kill;
        values_at_start(file()); // the store opens it as the game does: no damage
        ASSERT_EQ(engine::read_trophy_file(file()).kills, shown.kills) << "kill " << kill << ": the next start agrees";
        ASSERT_EQ(shown.problem, "") << "kill " << kill;
        ASSERT_TRUE(shown.notes.empty()) << "kill " << kill << ": " << shown.notes.front();
        ASSERT_FALSE(shown.kills.empty()) << "kill " << kill;
        const long newest = long(shown.kills.front().distance);
        ASSERT_GE(newest, last) << "kill " << kill << ": a stored kill went";
        // Newest first: n, n - 1, ... for as many as the log keeps, each as the child made it.
        const std::size_t kept = std::min<std::size_t>(shown.kills.size(), engine::TrophyLog::kept_newest);
        for (std::size_t i = 0; i < kept; ++i) {
            const engine::TrophyRecord& k = shown.kills[i];
            const long n = newest - long(i);
            ASSERT_EQ(k.distance, double(n)) << "kill " << kill << ": a kill is missing before " << k.distance;
            static const char* const kinds[] = {"deer", "boar", "wolf"};
            ASSERT_EQ(k.kind, kinds[n % 3]) << "kill " << kill;
            ASSERT_EQ(k.head, n % 2 == 1) << "kill " << kill;
            ASSERT_EQ(k.points, 7 * n) << "kill " << kill;
            ASSERT_EQ(k.gun, int(n % 5) + 1) << "kill " << kill;
            ASSERT_EQ(k.level, int(n % 16)) << "kill " << kill;
            ASSERT_EQ(k.killed_at, 1'800'000'000 + n) << "kill " << kill;
            ASSERT_EQ(k.picture, n % 4 == 0 ? "kill-" + std::to_string(k.id) + ".png" : "") << "kill " << kill;
        }
        ASSERT_LE(shown.kills.size(), engine::TrophyLog::kept_newest + 6) << "kill " << kill;
        if (newest != last) ++changes;
        last = newest;
    }
    EXPECT_GT(changes, 50);
    RecordProperty("kills", int(last));
}

} // namespace
