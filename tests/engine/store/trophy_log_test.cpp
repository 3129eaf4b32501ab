/*
 * Checks a log of kills kept in the same SQLite file as the settings, by adding kills, closing
 * everything and reading them back. The fixture gives each test its own folder, and the tests open
 * a SettingsStore on the file before a TrophyLog on it. Results are then read twice over: through
 * the log's own queries, and through read_trophy_file, which needs neither object open. Damage is
 * made outside both classes, by SQL on a separate connection or by overwriting bytes, and a
 * MemoryLogSink created beforehand catches the lines that the damage, a lock or a dropped kill
 * produces.
 */
#include "engine/store/trophy_log.hpp"

#include "engine/core/log.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/store_readout.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class TrophyLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id together keep tests apart when several run at once, in
        // one process or in many.
        dir = fs::temp_directory_path() / ("brannoch-trophies-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        // A run that died before TearDown may have left a folder, and process ids come round
        // again, so the folder is emptied first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overload reports a failure to delete instead of throwing, so cleanup
        // can't fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / settings_file_name; }

    // Straight into the file, behind the log's back.
    void sql(const std::string& text) {
        // Uses a connection of its own, so callers run it while no log is open. An ASSERT here
        // leaves only this helper, not the test that called it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it, and the connection is closed
        // before rc is checked, so a failing statement doesn't leave the file open.
        const std::string why = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << why;
    }

    fs::path dir;
};

// Builds a kill whose id and picture are left for the log to fill in. Gun, level and date are
// fixed so that the printed line can be compared whole: 1'800'000'000 is 2027-01-15 08:00 UTC.
TrophyRecord kill(const std::string& kind, double distance, std::int64_t points, bool head = false) {
    TrophyRecord r;
    r.kind = kind;
    r.distance = distance;
    r.points = points;
    r.head = head;
    r.gun = 2;
    r.level = 4;
    r.killed_at = 1'800'000'000;
    return r;
}

// Reduces records to their ids in the given order, so one comparison checks both which kills came
// back and how they are sorted.
std::vector<std::int64_t> ids(const std::vector<TrophyRecord>& records) {
    std::vector<std::int64_t> out;
    for (const auto& r : records) out.push_back(r.id);
    return out;
}

// What the game keeps is what the next start finds, beside the progress, and what the
// read-only readout shows; the progress itself does not change shape.
TEST_F(TrophyLogTest, KillsOutliveTheGameBesideTheProgress) {
    // Declared outside the block so the records returned by add survive it; the block's end closes
    // log and store, and what follows reads only what reached the file.
    std::vector<TrophyRecord> stored;
    {
        auto store = SettingsStore::open_file(file());
        store->set_int("LEVEL", 3);
        auto log = TrophyLog::open_file(file());
        ASSERT_TRUE(log->is_persistent());
        // The second argument of add says whether the kill gets a picture: with true, kill 1 is
        // given the name kill-1.png, with false the name stays empty. Dereferencing the result
        // counts on the kill having been saved at once.
        stored.push_back(*log->add(kill("deer", 212.5, 1100, true), true));
        stored.push_back(*log->add(kill("boar", 80.25, 90), false));
        TrophyRecord undated = kill("wolf", 40, 50);
        // Zero stands for no date. The log puts in the current time, which the check below can
        // only bound from beneath.
        undated.killed_at = 0;
        stored.push_back(*log->add(undated, true));
    }
    EXPECT_EQ(ids(stored), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(stored[0].picture, "kill-1.png");
    EXPECT_EQ(stored[1].picture, "");
    EXPECT_GT(stored[2].killed_at, 1'700'000'000) << "a kill without a date is dated now";

    auto store = SettingsStore::open_file(file());
    auto log = TrophyLog::open_file(file());
    EXPECT_EQ(log->newest(0, 10), (std::vector<TrophyRecord>{stored[2], stored[1], stored[0]}));
    // The arguments are how many to skip and how many to return: skipping kill 3 and taking one
    // gives kill 2.
    EXPECT_EQ(log->newest(1, 1), (std::vector<TrophyRecord>{stored[1]}));
    EXPECT_EQ(log->count(), 3u);
    EXPECT_EQ(log->picture_path(stored[0]), fs::absolute(dir) / "trophies" / "kill-1.png");
    // The kills share the file with the settings but must not turn up among them.
    EXPECT_EQ(store->all(), (std::vector<std::pair<std::string, std::int32_t>>{{"LEVEL", 3}}));
    // Both are closed first, so the readout below works from the file alone.
    store.reset();
    log.reset();

    const TrophyReadout shown = read_trophy_file(file());
    EXPECT_EQ(shown.problem, "");
    EXPECT_EQ(shown.kills, (std::vector<TrophyRecord>{stored[2], stored[1], stored[0]}));
    EXPECT_EQ(trophy_line(stored[0]), "deer 212.5 m head 1100 points gun 2 level 4 2027-01-15 08:00");
    EXPECT_EQ(read_settings_file(file()).problem, "") << "the store's own readout still reads the file";
}

// The log keeps the newest kills and the best of each kind; what it drops goes with its
// picture, and a line says so.
TEST_F(TrophyLogTest, KeepsTheNewestAndTheBestOfEachKind) {
    auto store = SettingsStore::open_file(file());
    auto log = TrophyLog::open_file(file());
    fs::create_directories(dir / "trophies");
    MemoryLogSink lines;
    // 40 more than the log keeps. With the 500 named in the expected line that is 540 kills, so
    // ids 41 to 540 are the newest.
    const std::size_t total = TrophyLog::kept_newest + 40;
    std::vector<TrophyRecord> made;
    for (std::size_t i = 1; i <= total; ++i) {
        // Kinds take turns: kills 1, 4 and 7 are deer, 2 and 5 boar, 3 and 6 wolf. Ordinary
        // distances run from 10 to 59, so 900 and 700 stand out.
        const std::string kinds[] = {"deer", "boar", "wolf"};
        // Early on: the longest deer (kill 4) and the best-scoring boar (kill 2), which is not its longest.
        const double distance = i == 4 ? 900 : i == 7 ? 700 : 10 + double(i % 50);
        // Points otherwise rise with the id, so apart from the boar each kind's best score belongs
        // to a recent kill, which stays anyway.
        const std::int64_t points = i == 2 ? 99999 : std::int64_t(i);
        made.push_back(*log->add(kill(kinds[(i - 1) % 3], distance, points), true));
        // Written right after its kill is added, so the file is there when a later add drops that
        // kill and has to delete it.
        std::ofstream(log->picture_path(made.back())) << "png";
    }
    const std::vector<KindBest> best = log->best_by_kind();
    ASSERT_EQ(best.size(), 3u);
    const auto of = [&](const std::string& kind) {
        return *std::find_if(best.begin(), best.end(), [&](const KindBest& b) { return b.longest.kind == kind; });
    };
    EXPECT_EQ(of("deer").longest.id, 4);
    EXPECT_EQ(of("boar").top_points.id, 2);
    // Kill 2 went only 12 m, so it must survive on its points alone; a log that judged by distance
    // would lose it.
    EXPECT_NE(of("boar").longest.id, 2);
    EXPECT_DOUBLE_EQ(log->longest(), 900);

    const std::vector<TrophyRecord> kept = log->newest(0, total);
    std::set<std::int64_t> kept_ids;
    for (const auto& r : kept) kept_ids.insert(r.id);
    for (std::int64_t id = std::int64_t(total - TrophyLog::kept_newest + 1); id <= std::int64_t(total); ++id)
        EXPECT_TRUE(kept_ids.count(id)) << "kill " << id << " is among the newest";
    for (const KindBest& b : best) {
        EXPECT_TRUE(kept_ids.count(b.longest.id));
        EXPECT_TRUE(kept_ids.count(b.top_points.id));
    }
    // Kill 7 is the second-longest deer: dropped once it is old, as are the others beyond the newest.
    EXPECT_FALSE(kept_ids.count(7));
    // Each of the three kinds can hold back at most two old kills, its longest and its top scorer,
    // hence 6. Here those are kills 4 and 2.
    EXPECT_LE(kept.size(), TrophyLog::kept_newest + 6);
    EXPECT_EQ(log->count(), kept.size());
    // Checks both directions: a kept kill still has its picture, and a dropped one leaves none
    // behind.
    for (const TrophyRecord& r : made)
        EXPECT_EQ(fs::exists(log->picture_path(r)), kept_ids.count(r.id) == 1) << "picture of kill " << r.id;
    EXPECT_TRUE(lines.contains_part("keeps the newest 500 kills and the best of each kind; dropped 1 older one"));
}

// Rows changed by hand into something that is not a kill are left out, each with a line naming
// the file and the kill; the good rows around them read as ever.
TEST_F(TrophyLogTest, ChangedRowsAreLeftOutAndNamed) {
    {
        auto store = SettingsStore::open_file(file());
        auto log = TrophyLog::open_file(file());
        // Seven kills get ids 1 to 7. The cases below spoil the first six, one column each, and
        // leave 7 as the good row.
        for (int i = 0; i < 7; ++i) log->add(kill("deer", 100 + i, i), true);
    }
    struct Case {
        int id;
        const char* change;
        const char* why;
    };
    const Case cases[] = {
        {1, "distance = 'far'", "its distance is not a distance"},
        {2, "part = 'leg'", "its hit place is neither head nor body"},
        {3, "picture = '../../settings.sqlite3'", "its picture is not one the log names"},
        {4, "gun = -1", "its gun is not a gun number"},
        {5, "kind = ''", "it names no kind"},
        {6, "points = 1.5", "its shot points are not a whole number"},
    };
    // SQLite columns normally accept values of another type, so these updates go through and it
    // falls to the reading code to notice them.
    for (const Case& c : cases)
        sql("UPDATE trophies SET " + std::string(c.change) + " WHERE id = " + std::to_string(c.id));

    MemoryLogSink lines;
    auto store = SettingsStore::open_file(file());
    auto log = TrophyLog::open_file(file());
    EXPECT_EQ(ids(log->newest(0, 10)), (std::vector<std::int64_t>{7}));
    const TrophyReadout shown = read_trophy_file(file());
    EXPECT_EQ(ids(shown.kills), (std::vector<std::int64_t>{7}));
    // Exactly one note per spoiled row, so the good row raises none and no row is reported twice.
    ASSERT_EQ(shown.notes.size(), std::size(cases));
    for (const Case& c : cases) {
        // The log's line is matched with the absolute path in front; the readout's notes are
        // matched only from the kill onwards.
        const std::string line = fs::absolute(file()).string() + ": kill " + std::to_string(c.id) + " is damaged (" + c.why + ")";
        EXPECT_TRUE(lines.contains_part(line)) << line;
        EXPECT_TRUE(std::any_of(shown.notes.begin(), shown.notes.end(), [&](const std::string& n) {
            return n.find(": kill " + std::to_string(c.id) + " is damaged (" + c.why + ")") != std::string::npos;
        })) << c.why;
    }
}

// A file damaged under the table is the store's to handle: it moves the file aside and starts
// fresh, and the log starts fresh with it.
TEST_F(TrophyLogTest, ADamagedFileIsSetAsideByTheStore) {
    {
        auto store = SettingsStore::open_file(file());
        auto log = TrophyLog::open_file(file());
        // Enough rows to spread the table over several pages, so that the overwrite below lands on
        // some of them.
        for (int i = 0; i < 300; ++i) log->add(kill("deer", i, i), false);
    }
    {
        // Past the header page: the table's pages.
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        // Skips 8192 bytes and then overwrites 12288. The file header stays whole, so the file
        // still looks like a SQLite database and the damage shows only deeper in.
        f.seekp(4096 * 2);
        const std::string junk(4096 * 3, '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    MemoryLogSink lines;
    // The store has to be opened first: it moves the damaged file away, and the log then opens the
    // fresh one.
    auto store = SettingsStore::open_file(file());
    auto log = TrophyLog::open_file(file());
    EXPECT_TRUE(lines.contains_part("is damaged")) << "the store says so";
    EXPECT_TRUE(log->is_persistent());
    EXPECT_EQ(log->count(), 0u);
    EXPECT_TRUE(log->add(kill("boar", 1, 1), false).has_value());
}

// Another program holding the file keeps a kill back: it reads meanwhile, and is saved,
// in order, when the file is free.
TEST_F(TrophyLogTest, ALockedFileKeepsTheKillForLater) {
    auto store = SettingsStore::open_file(file());
    auto log = TrophyLog::open_file(file());
    log->add(kill("deer", 1, 1), false);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until a later
    // statement, and the adds below would succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MemoryLogSink lines;
    EXPECT_FALSE(log->add(kill("boar", 2, 2), true).has_value());
    EXPECT_FALSE(log->add(kill("wolf", 3, 3), true).has_value());
    int warned = 0;
    // Each comparison adds 0 or 1, so this counts matching lines: two kills held back must give a
    // single warning.
    for (const std::string& t : lines.texts()) warned += t.find("is in use by another program") != std::string::npos;
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(log->unsaved_count(), 2u);
    std::vector<std::string> kinds;
    for (const auto& r : log->newest(0, 5)) kinds.push_back(r.kind);
    // The two waiting kills are listed ahead of the saved one, newest first, as if all three were
    // in the file.
    EXPECT_EQ(kinds, (std::vector<std::string>{"wolf", "boar", "deer"}));
    // The lock must be gone before the log closes, because closing is the last chance to write the
    // waiting kills.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    log.reset(); // closing saves what waits
    const TrophyReadout shown = read_trophy_file(file());
    ASSERT_EQ(shown.kills.size(), 3u);
    EXPECT_EQ(shown.kills[0].kind, "wolf");
    // Ids follow the order of the kills: deer 1, boar 2, wolf 3.
    EXPECT_EQ(shown.kills[0].id, 3);
    EXPECT_EQ(shown.kills[0].picture, "") << "a kill kept back has no picture to name";
}

TEST_F(TrophyLogTest, TheReadoutNamesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string problem;
    };
    const std::string where = file().string();
    const Case cases[] = {
        {"missing", [] {}, "no settings store at " + where},
        {"folder", [&] { fs::create_directories(file()); }, where + " is a folder, not a settings store"},
        {"not SQLite", [&] { std::ofstream(file()) << std::string(2048, 'x'); }, where + " is damaged"},
    };
    for (const Case& c : cases) {
        // remove_all clears either a file or the folder the previous case left under that name.
        fs::remove_all(file());
        c.make();
        const TrophyReadout shown = read_trophy_file(file());
        // Only the beginning is compared, so a message may go on with further detail after it.
        EXPECT_EQ(shown.problem.substr(0, c.problem.size()), c.problem) << c.what;
        // Reading must not create anything, the picture folder included.
        EXPECT_FALSE(fs::exists(dir / "trophies")) << c.what;
    }
    // The last case left a junk file; a store opened and closed without a log then makes a valid
    // file that never held kills.
    fs::remove_all(file());
    { auto store = SettingsStore::open_file(file()); }
    EXPECT_EQ(read_trophy_file(file()).problem, "") << "a store from before the log holds no kills";
    EXPECT_TRUE(read_trophy_file(file()).kills.empty());
}

} // namespace
} // namespace engine
