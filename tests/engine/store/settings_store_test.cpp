/*
 * Tests the settings store from the outside: values in and out, write groups, recovery from
 * damage, locks, unwritable folders and the readout that only looks. A typical test prepares a
 * file in a TempDir, opens it with SettingsStore::open_file and compares up to three witnesses:
 * the store's own answers, the file as a separate SQLite connection sees it, and the lines a
 * MemoryLogSink caught. Guards such as OrdinaryRights, FullDisk and WriteLock change the
 * surroundings for one scope, so where they are declared and when they end is part of what a test
 * means.
 */
#include "engine/store/settings_store.hpp"

#include "engine/core/log.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/store/store_readout.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// A fresh folder for each test, removed afterwards.
class TempDir {
public:
    // The name joins suite, test and process id, so test programs running side by side get folders
    // of their own. It needs a running test, since current_test_info() is null outside one, and a
    // test may have only one TempDir at a time: a second would get the same path and empty it.
    TempDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterised names hold slashes, as in Stores/StoreBehaviour, and each would start
        // another folder level.
        std::replace(name.begin(), name.end(), '/', '-');
        path_ = fs::temp_directory_path() / ("brannoch-store-" + name + "-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left a folder behind, and its files would
        // pass for results of this test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With the error code, a file error is dropped instead of thrown; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that can't be opened gives the same empty string as an empty one, so an empty result
// doesn't prove that the file exists.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the next opening sees all the bytes.
// The folder must exist already, as a stream that failed to open reports nothing here.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The seed fixes the bytes, so a failure repeats from run to run, and different seeds give
// contents that a test can tell apart.
std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(byte(gen));
    return out;
}

// Appends to the whole name instead of replacing the extension: settings.sqlite3 with -wal becomes
// settings.sqlite3-wal, which is how SQLite names its companions.
fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// The moved-aside main files in a folder (not their -wal/-shm companions), sorted.
std::vector<fs::path> damaged_copies(const fs::path& dir) {
    // regex_match needs the pattern to cover the whole name, which is what keeps out a copy's
    // companions: their -wal or -shm follows the digits. The optional number at the end allows for
    // several copies with the same time in their names.
    static const std::regex name(R"(settings\.sqlite3\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name)) out.push_back(entry.path());
    // A directory iterator gives the entries in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

// Relies on the LogLevel values rising with severity. Lines below warning are left out, so a test
// can demand exactly one warning without caring about ordinary messages.
std::vector<LogLine> serious_lines(const MemoryLogSink& sink) {
    std::vector<LogLine> out;
    for (const LogLine& line : sink.lines())
        if (line.level >= LogLevel::warning) out.push_back(line);
    return out;
}

// Each entry becomes its path and, for a regular file, a colon and the full content. Two equal
// listings thus mean that no file was added, removed, renamed or altered; times and permissions
// are not compared. A link that leads nowhere counts by its path alone.
std::vector<std::string> folder_listing(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        out.push_back(entry.path().string() + (entry.is_regular_file() ? ":" + read_bytes(entry.path()) : ""));
    std::sort(out.begin(), out.end());
    return out;
}

// Takes away the rights that let root write where the permissions say no (for this thread,
// which runs the test), so permission tests mean the same for root and an ordinary user.
class OrdinaryRights {
public:
    // An ordinary user has nothing to lose, so nothing happens and dropped_ stays false. For root,
    // the current sets are saved first, then the reduced ones are put in force.
    OrdinaryRights() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Only the effective set shrinks. The permitted set keeps the three rights, and that is
        // what allows the destructor to raise them again. Their numbers are all below 32, so they
        // sit in the first of the two words that version 3 of the interface uses.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        EXPECT_TRUE(dropped_) << "cannot drop root's rights to override file permissions";
    }
    ~OrdinaryRights() {
        // Without a successful drop, saved_ may still be all zeros, and setting that would take
        // every capability away.
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    OrdinaryRights(const OrdinaryRights&) = delete;
    OrdinaryRights& operator=(const OrdinaryRights&) = delete;

private:
    // A process id of 0 means the calling thread, so the guard has to end on the thread that made
    // it.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// A folder and everything in it read-only, as on a read-only mount, until the end of the scope.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read);
        // The folder keeps its execute bit, so files in it can still be opened by name. Without
        // the write bit no file can be created or removed there, which covers SQLite's companions
        // and the lock file too. Files in subfolders keep their modes.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        rights_.emplace();
    }
    ~ReadOnlyFolder() {
        // Undone in reverse: first the rights, then the folder, then its files, so that TempDir
        // can delete everything afterwards. The modes become fixed values, not the ones found at
        // the start.
        rights_.reset();
        fs::permissions(folder_, fs::perms::owner_all);
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.is_regular_file()) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    fs::path folder_;
    // Optional, so that the rights go only after the constructor has changed the modes and come
    // back before the destructor changes them again. A plain member would be built before the one
    // body and end after the other.
    std::optional<OrdinaryRights> rights_;
};

// No file can grow until the end of the scope, as on a full disk (root too: it is a limit, not a
// permission). A write past the limit fails instead of raising SIGXFSZ.
class FullDisk {
public:
    FullDisk() {
        // The signal is ignored before the limit falls, since SIGXFSZ ends the process by default
        // and no write may meet the limit unprepared.
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        // Only the soft limit falls to 0. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges. The limit holds for the whole process,
        // including every other thread.
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Restored last, for the same reason that it was changed first: by now the old limit is
        // back.
        std::signal(SIGXFSZ, previous_signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_signal_)(int) = SIG_DFL;
};

// Straight to the file, for changes made behind the store's back (a player editing it, a bad disk).
std::string run_sql(const fs::path& file, const std::string& sql) {
    // Runs one or several statements and returns the first non-empty text found in the first
    // column, over all rows of all statements. NULL, or no row at all, gives an empty string. A
    // failure is recorded and the test goes on.
    sqlite3* db = nullptr;
    std::string first_value;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        // SQLite can hand back a connection even when opening fails, to carry the error message,
        // so it has to be closed here as well.
        sqlite3_close(db);
        return first_value;
    }
    char* error = nullptr;
    // The lambda captures nothing, so it converts to the plain function pointer sqlite3_exec
    // takes, and the string travels through the void pointer. Returning 0 asks for the next row;
    // any other value would abort the statement.
    const auto keep_first = [](void* out, int columns, char** values, char**) {
        auto* first = static_cast<std::string*>(out);
        if (first->empty() && columns > 0 && values[0] != nullptr) *first = values[0];
        return 0;
    };
    if (sqlite3_exec(db, sql.c_str(), keep_first, &first_value, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
    // The message is allocated by SQLite and belongs to the caller; after a success it is null,
    // which sqlite3_free accepts.
    sqlite3_free(error);
    // If nobody else has the file open, closing the last connection to a database in WAL mode
    // moves the log into the main file and deletes the log. A call of this function can therefore
    // change what lies in the folder, even for a plain SELECT.
    sqlite3_close(db);
    return first_value;
}

// Every entry of the file as "key=value,..." in key order, read behind the store's back.
std::string file_entries(const fs::path& file) {
    // The inner query sorts by the bytes of the key, so capitals come before small letters:
    // TOTAL_STARS stands ahead of coins in the expected strings. An empty table gives NULL and so
    // an empty string. Commas and equals signs inside keys are not escaped.
    return run_sql(file, "SELECT group_concat(e, ',') FROM (SELECT key || '=' || value AS e FROM prefs ORDER BY key)");
}

// ---------------------------------------------------------------------------------------------
// Behaviour shared by memory and file stores.

enum class Kind { memory, file };

// Runs each test once on a memory store and once on a file, so an expectation here has to hold for
// both. With the file kind, a second open() in the same test finds what the first store left.
class StoreBehaviour : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<SettingsStore> open() {
        return GetParam() == Kind::memory ? SettingsStore::open_in_memory()
                                          : SettingsStore::open_file(dir.path() / settings_file_name);
    }

    TempDir dir;
    // The store is never handed this sink: it catches log lines merely by existing. Tests that
    // must not count the lines of their own preparation clear it or create one later.
    MemoryLogSink sink;
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreBehaviour, ::testing::Values(Kind::memory, Kind::file),
                         [](const auto& info) { return info.param == Kind::memory ? "memory" : "file"; });

TEST_P(StoreBehaviour, IntsRoundTripAndTheLastWriteWins) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"zero", 0}, {"one", 1}, {"negative", -42}, {"lowest", INT32_MIN}, {"highest", INT32_MAX}};
    auto store = open();
    // Every key holds 12345 first, so the second pass has to overwrite instead of insert. The
    // fallback 777 is none of the expected values, so a missing key can't pass either.
    for (const auto& [key, value] : cases) store->set_int(key, 12345);
    for (const auto& [key, value] : cases) store->set_int(key, value);
    for (const auto& [key, value] : cases) EXPECT_EQ(store->get_int(key, 777), value) << key;
    EXPECT_TRUE(serious_lines(sink).empty());
}

TEST_P(StoreBehaviour, AbsentKeysReadTheFallback) {
    auto store = open();
    store->set_int("kept", 5);
    store->set_int("gone", 6);
    store->delete_key("gone");
    // Removing a key that was never set is allowed and must leave the others alone.
    store->delete_key("never-set");

    EXPECT_FALSE(store->has_key("gone"));
    EXPECT_EQ(store->get_int("gone"), 0);
    EXPECT_EQ(store->get_int("gone", -9), -9);
    EXPECT_FALSE(store->get_bool("gone"));
    EXPECT_TRUE(store->get_bool("gone", true));
    EXPECT_TRUE(store->has_key("kept"));
    EXPECT_EQ(store->get_int("kept", -9), 5);

    store->delete_all();
    EXPECT_TRUE(store->all().empty());
    EXPECT_EQ(store->get_int("kept", -9), -9);
    // A store emptied by delete_all stays usable, and the new entry has to be the only one.
    store->set_int("after", 1);
    EXPECT_EQ(store->all(), (Entries{{"after", 1}}));
}

TEST_P(StoreBehaviour, OnlyAStoredOneReadsTrue) {
    // C++ would take 2, -1 and INT32_MAX for true; the store accepts nothing but a 1.
    const std::pair<std::int32_t, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT32_MAX, false}};
    auto store = open();
    for (const auto& [stored, expected] : cases) {
        store->set_int("flag", stored);
        // The fallback is the opposite answer, so it can't pass by accident.
        EXPECT_EQ(store->get_bool("flag", !expected), expected) << "stored " << stored;
    }
    for (const bool value : {true, false}) {
        store->set_bool("flag", value);
        EXPECT_EQ(store->get_int("flag", 99), value ? 1 : 0);
    }
}

TEST_P(StoreBehaviour, KeysAreOnlyEverData) {
    // These keys would end a quoted string, act as wildcards or stop at a zero byte if they ever
    // became part of the SQL text. The length of 10 keeps the part after the zero byte, which the
    // plain constructor would cut off; next to "nul" it shows that the two stay separate keys.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs;--", "it's", "say \"hi\"", "a;b;c", "%", "_", "", "naïve ünïcode",
        "tab\there", std::string("nul\0inside", 10), "nul", "SELECT * FROM prefs"};
    auto store = open();
    store->set_int("plain", -1);
    // The value is ten times the index, so the key at index 3 holds 30. Two keys taken for one
    // would show up as a wrong value.
    for (std::size_t i = 0; i < keys.size(); ++i) store->set_int(keys[i], static_cast<std::int32_t>(i) * 10);

    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->has_key(keys[i])) << keys[i];
        EXPECT_EQ(store->get_int(keys[i], -5), static_cast<std::int32_t>(i) * 10) << keys[i];
    }
    EXPECT_EQ(store->get_int("plain"), -1);
    // Twelve odd keys and the plain one make 13 entries; after the removal below, 12 remain.
    EXPECT_EQ(store->all().size(), keys.size() + 1);

    store->delete_key("x'); DROP TABLE prefs;--");
    EXPECT_EQ(store->all().size(), keys.size());

    // A default view has no data pointer at all and still names the empty key.
    store->set_int(std::string_view(), 99);
    EXPECT_EQ(store->get_int(""), 99);
    EXPECT_TRUE(serious_lines(sink).empty());
}

TEST_P(StoreBehaviour, AllListsEntriesInByteOrder) {
    auto store = open();
    int value = 0;
    // The values number the keys in the order they are stored: "b" gets 1 and "A1" gets 7. Sorted
    // by bytes, capitals come first, then the underscore, then small letters. The two-byte letter
    // comes last because 0xC3 counts as 195; compared as a signed char it would be negative and
    // come first.
    for (const char* key : {"b", "\xc3\xa9", "a", "B", "aa", "_", "A1"}) store->set_int(key, ++value);
    const Entries expected = {{"A1", 7}, {"B", 4}, {"_", 6}, {"a", 3}, {"aa", 5}, {"b", 1}, {"\xc3\xa9", 2}};
    EXPECT_EQ(store->all(), expected);
}

// ---------------------------------------------------------------------------------------------
// The file itself.

class SettingsFile : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it has to stay declared after it.
    fs::path file = dir.path() / settings_file_name;
    MemoryLogSink sink;
};

TEST_F(SettingsFile, ValuesSurviveReopeningAndMissingFoldersAreMade) {
    const fs::path nested = dir.path() / "profile" / "saves" / settings_file_name;
    {
        // Closed at the end of this block, because a store still open on the file would make the
        // second one memory-only. Neither "profile" nor "saves" exists yet.
        auto store = SettingsStore::open_file(nested);
        EXPECT_TRUE(store->is_persistent());
        store->set_int("volume", 80);
        store->set_int("deaths", -3);
        store->set_bool("subtitles", true);
        store->set_int("temporary", 1);
        store->delete_key("temporary");
    }
    auto store = SettingsStore::open_file(nested);
    EXPECT_EQ(store->all(), (Entries{{"deaths", -3}, {"subtitles", 1}, {"volume", 80}}));
    EXPECT_TRUE(serious_lines(sink).empty());
}

TEST_F(SettingsFile, EachWriteIsInTheFileAtOnce) {
    auto store = SettingsStore::open_file(file);
    store->set_int("volume", 80);

    // Another connection sees it while the store is still open: nothing waits for a later commit.
    EXPECT_EQ(run_sql(file, "SELECT value FROM prefs WHERE key = 'volume'"), "80");
    // In WAL mode a commit goes to the -wal log first and reaches the main file later, so the log
    // exists while the store is open.
    EXPECT_EQ(run_sql(file, "PRAGMA journal_mode"), "wal");
    EXPECT_TRUE(fs::exists(with_suffix(file, "-wal")));
}

// A value put in by hand or by another program reads for what it plainly means; anything else
// reads as absent. Each such key is named once, however often it is read.
TEST_F(SettingsFile, StoredValuesOfAnotherTypeReadForWhatTheyMean) {
    struct Case {
        const char* key;
        const char* sql; // the stored value
        // What a read gives as a 32-bit integer; nullopt means that the value counts as absent and
        // the caller's fallback comes back.
        std::optional<std::int32_t> reads;
        const char* held; // part of the line that names the key
    };
    // Anything that is a whole number counts, and one beyond 32 bits stops at the limit:
    // 5000000000 reads as 2147483647. 1000.5 is not whole, so it reads as absent instead of being
    // rounded.
    const Case cases[] = {
        {"whole_real", "3.0", 3, "the real 3"},
        {"integer_text", "'12'", 12, "the text '12'"},
        {"signed_text", "' -7 '", -7, "the text ' -7 '"},
        {"long_digits", "'99999999999999999999999'", INT32_MAX, "the text '999"},
        {"past_the_top", "5000000000", INT32_MAX, "5000000000, which reads as 2147483647"},
        {"past_the_bottom", "-5000000000", INT32_MIN, "-5000000000, which reads as -2147483648"},
        {"huge_real", "1e300", INT32_MAX, "the real 1e+300"},
        {"fraction", "1000.5", std::nullopt, "the real 1000.5, which reads as absent"},
        {"word", "'yes'", std::nullopt, "the text 'yes', which reads as absent"},
        {"blob", "x'01'", std::nullopt, "a blob of 1 bytes"},
    };
    // A value column without a type keeps each value as given (ours would turn 3.0 and '12'
    // into integers on the way in), as a table made by hand or by another program may.
    run_sql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
    // Opening has to accept the table made by hand. The store is a temporary that closes at the
    // end of this statement, before the odd values go in.
    SettingsStore::open_file(file)->set_int("good", 4);
    for (const Case& c : cases)
        run_sql(file, "INSERT INTO prefs VALUES ('" + std::string(c.key) + "', " + c.sql + ")");

    sink.clear();
    auto store = SettingsStore::open_file(file);
    // The second round repeats every read, so the count of lines below would be too high if the
    // store forgot which keys it had named. holds() is true for whatever is stored, has_key() only
    // for a value that reads as an integer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(store->holds("never_stored"));
        for (const Case& c : cases) {
            EXPECT_TRUE(store->holds(c.key)) << c.key;
            EXPECT_EQ(store->has_key(c.key), c.reads.has_value()) << c.key;
            EXPECT_EQ(store->get_int(c.key, -1), c.reads.value_or(-1)) << c.key;
        }
    }
    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), std::size(cases)) << "one line a key";
    for (const Case& c : cases) {
        const bool said = std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
            return line.text.find("\"" + std::string(c.key) + "\" holds " + c.held) != std::string::npos;
        });
        EXPECT_TRUE(said) << c.key;
    }
    // Of the ten odd keys, seven read as a number and three as absent. With "good" that makes
    // eight entries, both from the open store and from the readout.
    Entries expected = {{"good", 4}};
    for (const Case& c : cases)
        if (c.reads) expected.emplace_back(c.key, *c.reads);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->all(), expected);
    EXPECT_EQ(read_settings_file(file).entries, expected);

    // An addition starts from what a read gives.
    for (const Case& c : cases) {
        // Taken in 64 bits, since INT32_MAX + 5 doesn't fit in 32. Past the limit the sum stops at
        // INT32_MAX, while a value that reads as absent starts from 0 and gives 5.
        const std::int64_t start = c.reads.value_or(0);
        EXPECT_EQ(store->add_int(c.key, 5), saturated_int32(start + 5)) << c.key;
    }
}

// ---------------------------------------------------------------------------------------------
// Damaged files.

struct Damage {
    const char* name;
    // Makes the damaged file at the given path, where nothing exists yet.
    std::function<void(const fs::path&)> make;
};

// The last kind is a sound SQLite file, but its prefs table has other columns. The store has to
// move it aside like a broken one.
const Damage damages[] = {
    {"random_bytes", [](const fs::path& file) { write_bytes(file, random_bytes(8192, 7)); }},
    {"text_file", [](const fs::path& file) { write_bytes(file, "volume=80\nsubtitles=on\n"); }},
    {"truncated_store",
     [](const fs::path& file) {
         {
             // 500 rows fill several pages. The store closes at the end of this block, which
             // brings them into the main file; the cut then takes away pages that the table still
             // refers to.
             auto store = SettingsStore::open_file(file);
             for (int i = 0; i < 500; ++i) store->set_int("key number " + std::to_string(i), i);
         }
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"other_programs_database",
     [](const fs::path& file) { run_sql(file, "CREATE TABLE prefs (name TEXT, amount REAL); INSERT INTO prefs VALUES ('x', 1.5)"); }},
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter;
// otherwise it would show the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {
protected:
    TempDir dir;
    fs::path file = dir.path() / settings_file_name;
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file);
    const std::string original = read_bytes(file);
    // Guards against a damage that never got made, as a missing file would also read as empty.
    ASSERT_FALSE(original.empty());

    // Created only now, so lines logged while the damage was made don't count.
    MemoryLogSink sink;
    auto store = SettingsStore::open_file(file);

    const std::vector<fs::path> copies = damaged_copies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    // Equal to the byte: looking for readable entries must not alter the file that is kept.
    EXPECT_EQ(read_bytes(copies[0]), original);

    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::warning);
    EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
    // The trailing space matters. The path of the copy starts with the path of the file, so
    // without it the copy's name alone would satisfy this check.
    EXPECT_NE(lines[0].text.find(file.string() + " "), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(copies[0].string()), std::string::npos) << lines[0].text;

    EXPECT_TRUE(store->is_persistent());
    EXPECT_TRUE(store->all().empty());
    store->set_int("volume", 55);
    store.reset();

    auto reopened = SettingsStore::open_file(file);
    EXPECT_EQ(reopened->all(), (Entries{{"volume", 55}}));
    // Still the line from the first opening: the fresh file is sound, so reopening it adds none.
    EXPECT_EQ(serious_lines(sink).size(), 1u);
}

// One bad cell pointer in the table's page: a scan from either end still reads every other
// entry, and the fresh store starts with all of them; the line says how many were kept and lost.
TEST_F(SettingsFile, ADamagedStoreKeepsEveryEntryStillReadable) {
    // Seven entries here, five gun locks and two for each of ten levels: 7 + 5 + 20 = 32.
    Entries progress = {{"GDPR", 1}, {"INTERSTITIAL_AD", 0}, {"IS_FIRST_TIME", 1}, {"IS_UPDATED_1_4", 1},
                        {"LEVEL", 5}, {"SCORES", 1234}, {"TOTAL_STARS", 978000}};
    for (int gun = 1; gun <= 5; ++gun) progress.emplace_back("IS_LOCKED_GUN" + std::to_string(gun), gun <= 2 ? 1 : 0);
    for (int n = 1; n <= 10; ++n) {
        progress.emplace_back("LEVEL_STARS" + std::to_string(n), n < 5 ? n : 0);
        progress.emplace_back("LEVEL_REMAINING_TIME" + std::to_string(n), n < 5 ? 10 * n : 0);
    }
    // The table keeps its rows in key order, so after sorting, the index of an entry is also the
    // number of its cell in the page.
    std::sort(progress.begin(), progress.end());
    ASSERT_EQ(progress.size(), 32u);
    {
        auto store = SettingsStore::open_file(file);
        // Declared after the store, so it ends first and commits all the entries while the store
        // is still open.
        SettingsStore::WriteGroup group(*store);
        for (const auto& [key, value] : progress) store->set_int(key, value);
    }
    const int root = std::stoi(run_sql(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
    const int page_size = std::stoi(run_sql(file, "PRAGMA page_size"));
    const auto lost = std::find_if(progress.begin(), progress.end(), [](const auto& e) { return e.first == "LEVEL_REMAINING_TIME3"; });
    const std::size_t cell = std::size_t(lost - progress.begin());
    std::string bytes = read_bytes(file);
    // Pages count from 1, so with pages of 4096 bytes a root page of 2 starts at byte 4096. The
    // first byte of a page is its type; 0x0a marks an index leaf, the form a table WITHOUT ROWID
    // takes. If the table grew past one page, its root would be of another type and the arithmetic
    // below would no longer hold.
    ASSERT_EQ(bytes[std::size_t(root - 1) * std::size_t(page_size)], '\x0a') << "the table fits one leaf page";
    // The header of a leaf page takes 8 bytes, then come the cell pointers, two bytes each.
    // LEVEL_REMAINING_TIME3 is at index 13 in the sorted list, so its pointer starts 8 + 26 = 34
    // bytes into the page.
    const std::size_t pointer = std::size_t(root - 1) * std::size_t(page_size) + 8 + 2 * cell;
    // The two bytes form a big-endian offset of 0xFFF0, or 65520, far past the end of a page of
    // 4096 bytes. The entry itself is left intact, but nothing points to it any more.
    bytes[pointer] = '\xff';
    bytes[pointer + 1] = '\xf0';
    write_bytes(file, bytes);

    Entries expected = progress;
    expected.erase(expected.begin() + std::ptrdiff_t(cell));
    sink.clear();
    EXPECT_EQ(SettingsStore::open_file(file)->all(), expected);
    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("with the 31 entries it could still read; 1 could not be read"), std::string::npos)
        << lines[0].text;
    const std::vector<fs::path> copies = damaged_copies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_bytes(copies[0]), bytes);

    sink.clear();
    // Opened again to show that the rescued entries were written to the fresh file, and that it
    // gives nothing more to report.
    EXPECT_EQ(SettingsStore::open_file(file)->all(), expected);
    EXPECT_TRUE(serious_lines(sink).empty());
}

// A table another part of the game keeps in the same file comes along too, with its index.
TEST_F(SettingsFile, ADamagedStoreKeepsTheRowsOfItsOtherTables) {
    {
        auto store = SettingsStore::open_file(file);
        for (int i = 0; i < 8; ++i) store->set_int("K" + std::to_string(i), i);
    }
    // The recursive query makes twenty rows, with metres from 1.5 to 30.
    run_sql(file, "CREATE TABLE kills (id INTEGER PRIMARY KEY, animal TEXT NOT NULL, metres REAL); "
                  "CREATE INDEX kills_by_animal ON kills (animal); "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                  "INSERT INTO kills (animal, metres) SELECT 'deer ' || i, i * 1.5 FROM n");
    const std::string kills = run_sql(file, "SELECT group_concat(id || ':' || animal || ':' || metres, ',') FROM kills");
    const int root = std::stoi(run_sql(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"));
    const int page_size = std::stoi(run_sql(file, "PRAGMA page_size"));
    std::string bytes = read_bytes(file);
    const std::size_t pointer = std::size_t(root - 1) * std::size_t(page_size) + 8 + 2 * 3; // the fourth key, K3
    bytes[pointer] = '\xff';
    bytes[pointer + 1] = '\xf0';
    write_bytes(file, bytes);

    sink.clear();
    EXPECT_EQ(SettingsStore::open_file(file)->all().size(), 7u);
    // Seven of the eight keys and all twenty rows of kills make the 27; the one lost is K3.
    EXPECT_TRUE(sink.contains_part("with the 27 entries it could still read; 1 could not be read"));
    EXPECT_EQ(run_sql(file, "SELECT group_concat(id || ':' || animal || ':' || metres, ',') FROM kills"), kills);
    EXPECT_EQ(run_sql(file, "SELECT count(*) FROM sqlite_schema WHERE name = 'kills_by_animal'"), "1");
    // The check also compares each index with its table, so an index brought along without its
    // entries would fail here.
    EXPECT_EQ(run_sql(file, "PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsFile, DamagedLogFilesGoWithIt) {
    const std::string wal = random_bytes(5000, 2);
    write_bytes(file, random_bytes(8192, 1));
    // SQLite finds the log by the name of the main file. Left in place, this one would be taken
    // for the log of the fresh database, so it has to move along.
    write_bytes(with_suffix(file, "-wal"), wal);
    write_bytes(with_suffix(file, "-shm"), random_bytes(32768, 3));

    auto store = SettingsStore::open_file(file);

    const std::vector<fs::path> copies = damaged_copies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_bytes(with_suffix(copies[0], "-wal")), wal);
    // Only its presence is checked. The -shm file is SQLite's index of the log and can be
    // rewritten when the database is opened, so its bytes prove nothing.
    EXPECT_TRUE(fs::exists(with_suffix(copies[0], "-shm")));
    EXPECT_TRUE(store->all().empty());
    store->set_int("volume", 55);
    EXPECT_EQ(store->get_int("volume"), 55);
}

TEST_F(SettingsFile, EveryDamagedCopyIsKept) {
    const std::string first = random_bytes(4096, 11);
    const std::string second = random_bytes(4096, 12);
    write_bytes(file, first);
    // Both openings can fall within the same second, so the time in the name may not be enough to
    // keep the two copies apart. Neither copy may replace the other.
    SettingsStore::open_file(file).reset();
    write_bytes(file, second);
    SettingsStore::open_file(file).reset();

    std::set<std::string> kept;
    for (const fs::path& copy : damaged_copies(dir.path())) kept.insert(read_bytes(copy));
    EXPECT_EQ(kept, (std::set<std::string>{first, second}));
    EXPECT_EQ(serious_lines(sink).size(), 2u);
}

// Damage that shows up while the game runs: another writer leaves the table pointing past the end
// of the file, and the store next touches it.
class DamageDuringPlay : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    fs::path file = dir.path() / settings_file_name;
};

INSTANTIATE_TEST_SUITE_P(FirstTouch, DamageDuringPlay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "write" : "read"; });

TEST_P(DamageDuringPlay, IsRecoveredAndAWriteStillLands) {
    const bool first_touch_is_write = GetParam();
    auto store = SettingsStore::open_file(file);
    store->set_int("before", 1);
    // The store's open connection remembers the schema it has read. Raising the schema version
    // makes it read the schema again and so meet root page 9999, which this small file doesn't
    // have; otherwise it would go on using the root page it knows.
    const int version = std::stoi(run_sql(file, "PRAGMA schema_version"));
    run_sql(file, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = 9999 WHERE name = 'prefs'; "
                  "PRAGMA writable_schema = OFF; PRAGMA schema_version = " + std::to_string(version + 1));

    MemoryLogSink sink;
    // The old entry can't be reached through the false root page, so a read gives the fallback. A
    // write has to land in the fresh store that takes over during the same call.
    if (first_touch_is_write)
        store->set_int("after", 2);
    else
        EXPECT_EQ(store->get_int("before", -1), -1);

    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::warning);
    EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
    EXPECT_EQ(damaged_copies(dir.path()).size(), 1u);

    if (!first_touch_is_write) store->set_int("after", 2);
    EXPECT_EQ(store->all(), (Entries{{"after", 2}}));
    store.reset();
    EXPECT_EQ(SettingsStore::open_file(file)->all(), (Entries{{"after", 2}}));
    EXPECT_EQ(serious_lines(sink).size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Places that can't hold a store at all.

struct Unusable {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make; // returns the settings path to open
};

// None of these places fails because of permissions, so the cases mean the same for root. A name
// of 300 characters is too long for the usual Linux file systems, which allow 255, and the two
// links lead to each other for ever.
const Unusable unusable_places[] = {
    {"folder_blocked_by_a_file",
     [](const fs::path& dir) {
         write_bytes(dir / "profile", "not a folder");
         return dir / "profile" / settings_file_name;
     }},
    {"path_is_a_folder",
     [](const fs::path& dir) {
         fs::create_directories(dir / settings_file_name);
         return dir / settings_file_name;
     }},
    {"folder_name_too_long", [](const fs::path& dir) { return dir / std::string(300, 'n') / settings_file_name; }},
    {"loop_of_links",
     [](const fs::path& dir) {
         fs::create_directory_symlink(dir / "b", dir / "a");
         fs::create_directory_symlink(dir / "a", dir / "b");
         return dir / "a" / "saves" / settings_file_name;
     }},
};

void PrintTo(const Unusable& place, std::ostream* out) { *out << place.name; }

class UnusablePlace : public ::testing::TestWithParam<Unusable> {
protected:
    TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnusablePlace, ::testing::ValuesIn(unusable_places),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnusablePlace, FallsBackToMemorySoTheGameRuns) {
    const fs::path path = GetParam().make(dir.path());

    MemoryLogSink sink;
    auto store = SettingsStore::open_file(path);

    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    // Logged as an error, whereas a read-only folder, whose progress can still be shown, gets a
    // warning.
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_NE(lines[0].text.find(path.string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("will not be kept"), std::string::npos) << lines[0].text;

    EXPECT_FALSE(store->is_persistent());
    store->set_int("volume", 30);
    EXPECT_EQ(store->get_int("volume"), 30);
    // Nothing here is damaged, so nothing may be moved aside, not even the folder that sits where
    // the file should be.
    EXPECT_TRUE(damaged_copies(dir.path()).empty());
}

// Root's rights to ignore permissions are dropped for the test, so it means the same for anyone.
TEST_F(SettingsFile, NoPermissionFallsBackToMemory) {
    SettingsStore::open_file(file)->set_int("volume", 30);
    fs::permissions(file, fs::perms::owner_read);
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    // Taken away only after the places are prepared, and for the rest of the test. The last line
    // still works, as the owner of a folder may change its mode without special rights.
    OrdinaryRights rights;

    // The first path is a file that can be read but not written, the second lies below a folder
    // that can't even be entered. Both have to end in a memory store.
    for (const fs::path& path : {file, locked / "saves" / settings_file_name}) {
        sink.clear();
        auto store = SettingsStore::open_file(path);
        EXPECT_FALSE(store->is_persistent()) << path;
        EXPECT_TRUE(sink.contains_part("will not be kept")) << path;
        store->set_int("volume", 40);
        EXPECT_EQ(store->get_int("volume"), 40);
    }
    EXPECT_TRUE(damaged_copies(dir.path()).empty());
    fs::permissions(locked, fs::perms::owner_all); // so the folder can be cleaned up
}

// A store as a game leaves it: closed (all in the main file), or stopped hard with its last saves
// still in the write-ahead log.
enum class Left { closed, stopped_with_its_log };

// Kept in byte order of the keys, the order in which all() lists them, so tests can compare the
// two directly.
const Entries progress = {{"IS_LOCKED_GUN2", 1}, {"LEVEL", 5}, {"TOTAL_STARS", 978000}};

// For the hard stop, a store runs in a folder of its own and its files are copied while it is
// still open, because closing it would move the log into the main file. Both copies are taken with
// no write in between, so they belong together. The -shm file is left out, since SQLite can
// rebuild it from the log.
void leave_store(const fs::path& path, Left left) {
    fs::create_directories(path.parent_path());
    const fs::path running = path.parent_path() / "running" / settings_file_name;
    auto store = SettingsStore::open_file(left == Left::closed ? path : running);
    for (const auto& [key, value] : progress) store->set_int(key, value);
    if (left == Left::closed) return;
    fs::copy_file(running, path);
    fs::copy_file(with_suffix(running, "-wal"), with_suffix(path, "-wal"));
    store.reset();
    // Removed so that only the file and its log are left for the tests that list the folder.
    fs::remove_all(running.parent_path());
}

class UnwritableFolder : public ::testing::TestWithParam<Left> {
protected:
    TempDir dir;
    // Not created here: leave_store makes the folder together with the file.
    fs::path folder = dir.path() / "saves";
    fs::path file = folder / settings_file_name;
    MemoryLogSink sink;
};

INSTANTIATE_TEST_SUITE_P(Stores, UnwritableFolder, ::testing::Values(Left::closed, Left::stopped_with_its_log),
                         [](const auto& info) { return info.param == Left::closed ? "closed" : "stopped_with_its_log"; });

// A read-only folder: the progress is shown and played on in memory, and the player is told
// once that this run's progress will not be kept. Nothing in the folder changes.
TEST_P(UnwritableFolder, ReadOnlyPlaysOnACopyOfItsProgress) {
    leave_store(file, GetParam());
    // Taken while the folder is still writable and compared after the modes are back. A lock file,
    // a journal or a -shm file made in between would show up as a difference.
    const std::vector<std::string> before = folder_listing(folder);
    {
        ReadOnlyFolder read_only(folder);
        sink.clear();
        auto store = SettingsStore::open_file(file);
        EXPECT_FALSE(store->is_persistent());
        EXPECT_EQ(store->all(), progress);
        store->add_int("TOTAL_STARS", 500);
        store->set_int("LEVEL", 6);
        EXPECT_EQ(store->get_int("TOTAL_STARS"), 978500);
        EXPECT_EQ(store->get_int("LEVEL"), 6);

        const StoreReadout readout = read_settings_file(file); // --print-store
        EXPECT_EQ(readout.problem, "");
        // The readout goes to the file, so it shows the stored 978000 while the store in memory
        // already stands at 978500.
        EXPECT_EQ(readout.entries, progress);
        // Closed while the folder is still read-only and before the lines are counted, so whatever
        // closing does or logs is covered too.
        store.reset();
        const std::vector<LogLine> lines = serious_lines(sink);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::warning);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("this run's progress will not be kept"), std::string::npos) << lines[0].text;
    }
    EXPECT_EQ(folder_listing(folder), before);
}

// A full disk at start: reading needs no room, so the progress is shown and printed; changes
// wait in memory and are saved once there is room, additions landing on what the file holds.
TEST_P(UnwritableFolder, AFullDiskShowsTheProgressAndSavesOnceThereIsRoom) {
    leave_store(file, GetParam());
    // Declared outside the block because the store has to outlive the full disk and save through
    // the same object later.
    std::unique_ptr<SettingsStore> store;
    {
        FullDisk full;
        sink.clear();
        store = SettingsStore::open_file(file);
        // Still tied to its file, unlike a store in a read-only folder: the changes only wait.
        EXPECT_TRUE(store->is_persistent());
        EXPECT_EQ(store->all(), progress);
        store->add_int("TOTAL_STARS", 500);
        store->set_int("LEVEL", 6);
        // A retry in vain must keep both changes and add no second warning.
        store->retry_unsaved();
        EXPECT_EQ(store->unsaved_count(), 2u);
        EXPECT_EQ(store->get_int("TOTAL_STARS"), 978500);
        const StoreReadout readout = read_settings_file(file); // --print-store
        EXPECT_EQ(readout.problem, "");
        EXPECT_EQ(readout.entries, progress);
    }
    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("saving them once it can be written"), std::string::npos) << lines[0].text;

    // Another connection raises the stored balance from 978000 to 978777 while the store still
    // holds its addition of 500. Saved as an addition it gives 979277; saved as the total the
    // player saw, it would give 978500 and lose the 777.
    run_sql(file, "UPDATE prefs SET value = value + 777 WHERE key = 'TOTAL_STARS'"); // room again
    // Asks up to 200 times, 10 ms apart, so about two seconds at most; one attempt that saves
    // nothing doesn't fail the test.
    for (int i = 0; i < 200 && store->unsaved_count() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        store->retry_unsaved();
    }
    EXPECT_EQ(store->unsaved_count(), 0u);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 979277);
    EXPECT_TRUE(sink.contains_part("is writable again; the changes kept back are saved"));
    store.reset();
    EXPECT_EQ(file_entries(file), "IS_LOCKED_GUN2=1,LEVEL=6,TOTAL_STARS=979277");
}

// ---------------------------------------------------------------------------------------------
// Write groups, locked stores and reading without touching.

TEST_F(SettingsFile, AGroupReachesTheFileWholeAndReadsInsideSeeIt) {
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 1);
    store->set_int("old", 7);
    {
        SettingsStore::WriteGroup group(*store);
        // A read inside the group has to see the group's own pending writes, or a read followed by
        // a write would work from old values.
        store->set_int("LEVEL", store->get_int("LEVEL") + 1);
        EXPECT_EQ(store->get_int("LEVEL"), 2);
        store->set_int("TOTAL_STARS", 500);
        store->delete_key("old");
        EXPECT_FALSE(store->has_key("old"));
        {
            SettingsStore::WriteGroup inner(*store);
            store->set_int("SCORES", 40);
        }
        // Only the outermost group commits.
        EXPECT_EQ(file_entries(file), "LEVEL=1,old=7");
        EXPECT_EQ(store->all(), (Entries{{"LEVEL", 2}, {"SCORES", 40}, {"TOTAL_STARS", 500}}));
        // Four keys wait: LEVEL, TOTAL_STARS, SCORES and the removed "old". A removal counts like
        // a write.
        EXPECT_EQ(store->unsaved_count(), 4u);
    }
    EXPECT_EQ(file_entries(file), "LEVEL=2,SCORES=40,TOTAL_STARS=500");
    EXPECT_EQ(store->unsaved_count(), 0u);
}

TEST_P(StoreBehaviour, AGroupLeftByAnExceptionWritesNothing) {
    auto store = open();
    store->set_int("coins", 100);
    try {
        // The exception destroys the group while the stack unwinds, and then it has to drop its
        // changes instead of committing them.
        SettingsStore::WriteGroup group(*store);
        store->set_int("coins", 0);
        {
            // The inner group ends normally before the throw, yet its delete_all must be undone as
            // well: what an inner group did stands or falls with the outermost one.
            SettingsStore::WriteGroup inner(*store);
            store->delete_all();
            store->set_int("Charlocknew1", 1);
            EXPECT_EQ(store->all(), (Entries{{"Charlocknew1", 1}}));
        }
        throw std::runtime_error("unlock failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(store->in_group());
    EXPECT_EQ(store->all(), (Entries{{"coins", 100}}));
    store->set_int("coins", 90); // the store goes on as usual afterwards
    EXPECT_EQ(store->all(), (Entries{{"coins", 90}}));
}

// Another program holding the write lock, as the sqlite3 shell does inside BEGIN IMMEDIATE.
class WriteLock {
public:
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. In WAL mode other connections can still read meanwhile.
    explicit WriteLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { release(); }
    // A change of the other program's own, committed when it lets go.
    void write(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // After the COMMIT no transaction is open, so the ROLLBACK in release() fails without effect
    // and its result is ignored.
    void commit_and_release() {
        EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        release();
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // May be called more than once: the null pointer makes later calls do nothing, so a test can
    // let go early and the destructor still runs as usual.
    void release() {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// What gets the waiting changes into the file once the lock is gone: another write, a call of
// retry_unsaved, or the closing of the store.
enum class Freed { by_next_write, by_retry, at_close };

class LockedStore : public ::testing::TestWithParam<Freed> {
protected:
    TempDir dir;
    fs::path file = dir.path() / settings_file_name;
};

INSTANTIATE_TEST_SUITE_P(Ways, LockedStore, ::testing::Values(Freed::by_next_write, Freed::by_retry, Freed::at_close),
                         [](const auto& info) {
                             switch (info.param) {
                             case Freed::by_next_write: return "by_next_write";
                             case Freed::by_retry: return "by_retry";
                             case Freed::at_close: return "at_close";
                             }
                             return "?";
                         });

TEST_P(LockedStore, KeepsEveryWriteAndSavesItWhenFree) {
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 1);
    MemoryLogSink sink;
    // Locked only after the store has opened and written once, so the table exists and the writes
    // below are the first to be shut out.
    WriteLock lock(file);
    {
        SettingsStore::WriteGroup group(*store);
        store->set_int("LEVEL", 2);
        store->set_int("TOTAL_STARS", 1500);
    }
    store->set_int("SCORES", 9);
    store->retry_unsaved();

    EXPECT_EQ(store->get_int("LEVEL"), 2);
    // LEVEL, TOTAL_STARS and SCORES wait. The group's two changes count one by one, and reads
    // already give the new LEVEL although the file still holds 1.
    EXPECT_EQ(store->unsaved_count(), 3u);
    std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u) << "one warning, however many writes wait";
    EXPECT_EQ(lines[0].level, LogLevel::warning);
    EXPECT_NE(lines[0].text.find("in use by another program"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;

    lock.release();
    // With by_next_write the new GDPR entry has to take the three waiting ones along, so the file
    // ends up with four. With at_close the store is gone afterwards, which is why the check of
    // unsaved_count is conditional.
    switch (GetParam()) {
    case Freed::by_next_write: store->set_int("GDPR", 1); break;
    case Freed::by_retry:
        for (int i = 0; i < 200 && store->unsaved_count() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            store->retry_unsaved();
        }
        break;
    case Freed::at_close: store.reset(); break;
    }
    if (store) {
        EXPECT_EQ(store->unsaved_count(), 0u);
    }
    const std::string expected = GetParam() == Freed::by_next_write ? "GDPR=1,LEVEL=2,SCORES=9,TOTAL_STARS=1500"
                                                                     : "LEVEL=2,SCORES=9,TOTAL_STARS=1500";
    EXPECT_EQ(file_entries(file), expected);
    EXPECT_EQ(serious_lines(sink).size(), 1u);
}

// Another program holds the write lock across the whole exit: after waiting for it, the store
// puts its changes aside beside the file, and the next start applies them first, once. An
// addition put aside stays an addition and lands on what the other program committed.
TEST_F(SettingsFile, ChangesLockedOutAtExitArePutAsideAndAppliedFirstAtTheNextStart) {
    // The changes put aside are a text with one change a line, so a key with a space, a percent
    // sign and a line break has to be written in a form that brings it back whole.
    const std::string odd_key = "50% off\nnext line";
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 4);
    store->set_int("TOTAL_STARS", 1500);
    store->set_int("GDPR", 1);
    store->set_int("coins", 9);
    {
        WriteLock lock(file);
        // Not committed yet, so the store can't see it: the balance is 1500 for the store and 2277
        // for the other program.
        lock.write("UPDATE prefs SET value = value + 777 WHERE key = 'TOTAL_STARS'");
        {
            SettingsStore::WriteGroup group(*store);
            store->add_int("TOTAL_STARS", 500);
            store->set_int("LEVEL", 5);
        }
        // Comes on top of the 500 from the group. Together they add 460, which turns the committed
        // 2277 into 2737; a stored total would give 1960.
        store->add_int("TOTAL_STARS", -40);
        store->delete_key("GDPR");
        store->set_int(odd_key, -3);
        sink.clear();
        store.reset();
        const std::vector<LogLine> lines = serious_lines(sink);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("changes are put aside in " + file.string() + ".unsaved"), std::string::npos)
            << lines[0].text;
        // Committed only after the store has given up, so the balance changes between putting the
        // additions aside and applying them.
        lock.commit_and_release();
    }
    const fs::path aside = with_suffix(file, ".unsaved");
    ASSERT_TRUE(fs::exists(aside));
    // None of the store's own changes has reached the file: GDPR is still there, LEVEL is still 4,
    // and only the 777 of the other program has been added.
    EXPECT_EQ(file_entries(file), "GDPR=1,LEVEL=4,TOTAL_STARS=2277,coins=9");
    const std::string put_aside = read_bytes(aside);

    const Entries expected = {{"50% off\nnext line", -3}, {"LEVEL", 5}, {"TOTAL_STARS", 2737}, {"coins", 9}};
    sink.clear();
    EXPECT_EQ(SettingsStore::open_file(file)->all(), expected);
    EXPECT_TRUE(sink.contains_part("changes put aside at the last exit (the store was in use) are saved now"));
    EXPECT_FALSE(fs::exists(aside));

    // Stopped after applying them but before removing the file: the next start applies nothing twice.
    write_bytes(aside, put_aside);
    // A second application would add another 460 and give 3197. The store has to notice that these
    // changes are already in and just remove the file.
    EXPECT_EQ(SettingsStore::open_file(file)->all(), expected);
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_TRUE(serious_lines(sink).empty());
}

// Let go of while the closing store waits: its changes land in the file, nothing is put aside.
TEST_F(SettingsFile, ALockLetGoOfDuringTheExitWaitSavesEverything) {
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 4);
    WriteLock lock(file);
    store->set_int("LEVEL", 5);
    store->add_int("TOTAL_STARS", 500);
    // The release has to come from another thread, since the test's own thread is held up in
    // reset() while the store waits.
    std::thread other([&] {
        // Long enough for the closing store to be waiting already, and it has to stay shorter than
        // the time the store is prepared to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.release();
    });
    store.reset();
    // Joined before the lock goes out of scope, so its destructor can't run release() at the same
    // moment as the thread.
    other.join();
    EXPECT_EQ(file_entries(file), "LEVEL=5,TOTAL_STARS=500");
    EXPECT_FALSE(fs::exists(with_suffix(file, ".unsaved")));
    EXPECT_FALSE(sink.contains_part("put aside"));
    // A warning that the file is in use is fine here; an error would mean that changes were given
    // up.
    for (const LogLine& line : serious_lines(sink)) EXPECT_NE(line.level, LogLevel::error) << line.text;
}

TEST_F(SettingsFile, PutAsideChangesThatCannotBeReadAreKeptAndNamed) {
    SettingsStore::open_file(file)->set_int("LEVEL", 4);
    // The number in each message is the line where reading stops. The first text lacks its closing
    // "end" and is named at its third line, the second has an unknown word there, and the third
    // fails on its first line.
    const std::pair<const char*, const char*> cases[] = {
        {"brannoch changes put aside 1\nid 1\nset 5 LEVEL\n", ":3: cut short before its end"},
        {"brannoch changes put aside 1\nid 1\nmultiply 5 LEVEL\nend\n", ":3: 'multiply' is not a change"},
        {"volume=80\n", ":1: not a file of changes"},
    };
    for (const auto& [text, said] : cases) {
        SCOPED_TRACE(said);
        write_bytes(with_suffix(file, ".unsaved"), text);
        sink.clear();
        // All or nothing: the first text holds a readable "set 5 LEVEL", but without its end it
        // must not be applied, so LEVEL stays 4.
        EXPECT_EQ(SettingsStore::open_file(file)->all(), (Entries{{"LEVEL", 4}}));
        EXPECT_TRUE(sink.contains_part(said));
        EXPECT_FALSE(fs::exists(with_suffix(file, ".unsaved")));
    }
    // Counts the files whose names start with the prefix. The three cases follow each other
    // quickly, so each needs a name of its own to be kept.
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        kept += entry.path().filename().string().rfind("settings.sqlite3.unsaved.damaged-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, std::size(cases));

    // A stop while putting changes aside leaves only the temporary it writes first: nothing to apply.
    write_bytes(with_suffix(file, ".unsaved.tmp"), "brannoch changes put aside 1\nid 2\nset 9 LEV");
    sink.clear();
    EXPECT_EQ(SettingsStore::open_file(file)->all(), (Entries{{"LEVEL", 4}}));
    EXPECT_TRUE(serious_lines(sink).empty());
    EXPECT_FALSE(fs::exists(with_suffix(file, ".unsaved.tmp")));
}

TEST(PlayerPrefs, BalancesSaturateInsteadOfWrapping) {
    auto store = SettingsStore::open_in_memory();
    // PlayerPrefs gets a plain pointer while the unique_ptr keeps the ownership. The attachment
    // outlasts the test body, so it is cleared at the end, before the store is destroyed.
    PlayerPrefs::attach(store.get());
    store->set_int("a", INT32_MAX - 100);
    store->set_int("b", INT32_MIN + 5);
    store->set_int("c", 1500);
    EXPECT_EQ(PlayerPrefs::add_int("a", 4000), INT32_MAX);
    EXPECT_EQ(PlayerPrefs::add_int("b", -4000), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::add_int("c", 4000), 5500);
    EXPECT_EQ(store->all(), (Entries{{"a", INT32_MAX}, {"b", INT32_MIN}, {"c", 5500}}));
    PlayerPrefs::attach(nullptr);
}

// Additions as the file applies them and as the pending writes of a group see them: each step
// stops at the limits on its own, and what a read gives is what the file ends up holding.
TEST_P(StoreBehaviour, AdditionsStopAtTheLimitsAndReadAsTheFileHoldsThem) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> start; // nullopt: absent
        std::vector<std::int64_t> changes;
        std::int32_t expected;
    };
    // Each step stops at the limit before the next one starts. INT32_MAX - 5 with 10 added stops
    // at INT32_MAX, and taking 10 away gives INT32_MAX - 10; adding up the changes first would
    // give INT32_MAX - 5. The huge changes must not overflow 64 bits either.
    const Case cases[] = {
        {"absent_counts_as_zero", std::nullopt, {10}, 10},
        {"plain", 1500, {4000, -240}, 5260},
        {"top", INT32_MAX - 100, {4000}, INT32_MAX},
        {"bottom", INT32_MIN + 5, {-4000}, INT32_MIN},
        {"each_step_stops_on_its_own", INT32_MAX - 5, {10, -10}, INT32_MAX - 10},
        {"same_way_steps", INT32_MAX - 5, {3, 3, 3, -1}, INT32_MAX - 1},
        {"huge_changes", 7, {INT64_MAX, INT64_MIN, INT64_MIN}, INT32_MIN},
        {"nothing_added_still_stores", std::nullopt, {0}, 0},
        {"absent_past_the_top", std::nullopt, {std::int64_t(INT32_MAX) + 1}, INT32_MAX},
        {"absent_past_the_bottom", std::nullopt, {-5'000'000'000}, INT32_MIN},
    };
    for (const bool grouped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (grouped ? " in a group" : " one by one"));
            auto store = open();
            // The file store finds the coins of the previous case, so every case starts by
            // clearing them.
            store->delete_all();
            if (c.start) store->set_int("coins", *c.start);
            std::int32_t last = 0;
            {
                // Optional, so the same steps run with and without a group. It ends with this
                // block and commits before the checks that follow.
                std::optional<SettingsStore::WriteGroup> group;
                if (grouped) group.emplace(*store);
                for (const std::int64_t change : c.changes) last = store->add_int("coins", change);
                // In a group the changes are still pending here, so the store has to work out the
                // limited result itself. After the block the same value has to come from what was
                // saved.
                EXPECT_EQ(store->all(), (Entries{{"coins", c.expected}}));
            }
            EXPECT_EQ(last, c.expected);
            EXPECT_EQ(store->get_int("coins"), c.expected);
            EXPECT_EQ(store->unsaved_count(), 0u);
            if (GetParam() == Kind::file) {
                store.reset();
                EXPECT_EQ(file_entries(dir.path() / settings_file_name), "coins=" + std::to_string(c.expected));
            }
        }
    }
}

TEST_P(StoreBehaviour, AnAdditionAfterARemovalStartsFromNothing) {
    auto store = open();
    store->set_int("coins", 100);
    store->set_int("Earning", 30);
    {
        SettingsStore::WriteGroup group(*store);
        store->delete_key("coins");
        // The removal is only pending and the file still holds 100, but the addition has to start
        // from 0.
        EXPECT_EQ(store->add_int("coins", 5), 5);
        store->delete_all();
        // delete_all also drops the 5 coins just added, so Earning with its 10 is the only entry
        // left.
        EXPECT_EQ(store->add_int("Earning", 10), 10);
    }
    EXPECT_EQ(store->all(), (Entries{{"Earning", 10}}));
}

TEST_F(SettingsFile, AnAdditionKeepsWhatAnotherProgramCommitted) {
    auto store = SettingsStore::open_file(file);
    store->set_int("TOTAL_STARS", 1500);
    // Read before the other program writes, so a store that relied on this earlier answer would
    // give 2000 below instead of 1500 + 777 + 500 = 2777.
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 1500);
    run_sql(file, "UPDATE prefs SET value = value + 777 WHERE key = 'TOTAL_STARS'");
    EXPECT_EQ(store->add_int("TOTAL_STARS", 500), 2777);
    // A value no game writes counts for what a read gives: a word as absent (0), a number past
    // the 32-bit range as the limit it stops at.
    run_sql(file, "INSERT INTO prefs VALUES ('coins', 'lots'), ('Earning', 1099511627776)");
    EXPECT_EQ(store->add_int("coins", 240), 240);
    EXPECT_EQ(store->add_int("Earning", -10), INT32_MAX - 10);
    // 2147483637 is INT32_MAX - 10. The word and the oversized number have been replaced by plain
    // integers.
    EXPECT_EQ(file_entries(file), "Earning=2147483637,TOTAL_STARS=2777,coins=240");
}

// The other program adds to the balance while the store must keep its own addition back: the
// one kept back lands on top of it, not as the total it read before.
TEST_F(SettingsFile, AnAdditionKeptBackByALockStaysAChange) {
    auto store = SettingsStore::open_file(file);
    store->set_int("TOTAL_STARS", 1500);
    MemoryLogSink sink;
    WriteLock lock(file);
    lock.write("UPDATE prefs SET value = value + 777 WHERE key = 'TOTAL_STARS'");
    // The 777 isn't committed yet, so the best answer is 1500 + 500 = 2000. Once both are in the
    // file, the balance is 2777.
    EXPECT_EQ(store->add_int("TOTAL_STARS", 500), 2000);
    EXPECT_EQ(store->unsaved_count(), 1u);
    lock.commit_and_release();
    store->set_int("LEVEL", 2); // the next write saves what waits
    EXPECT_EQ(store->unsaved_count(), 0u);
    EXPECT_EQ(store->get_int("TOTAL_STARS"), 2777);
    EXPECT_EQ(file_entries(file), "LEVEL=2,TOTAL_STARS=2777");
}

TEST_F(SettingsFile, AnEmptyFileIsNotedOnce) {
    // SQLite opens a file of 0 bytes as an empty database without an error, so the warning has to
    // come from the store itself.
    write_bytes(file, "");
    MemoryLogSink sink;
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 1);
    EXPECT_EQ(store->get_int("LEVEL"), 1);
    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("empty file (0 bytes)"), std::string::npos) << lines[0].text;
    EXPECT_TRUE(store->is_persistent());
}


// A store stopped hard keeps its last saves in the write-ahead log. SQLite replays the log up to
// its first damaged frame and passes over the rest without a word: the store says what is lost,
// except for a last save that was itself cut short, which never finished.
TEST_F(SettingsFile, SavesLostToADamagedWriteAheadLogAreSaidSo) {
    // The place in the copied log that gets damaged, counted in frames and saves.
    enum class Hit { page_after_the_first_save, last_frame, second_save_header_zeroed };
    struct Case {
        const char* name;
        Hit hit;
        Entries expected;
        const char* said; // part of the one warning, or nullptr for none
    };
    const Case cases[] = {
        {"middle", Hit::page_after_the_first_save, {{"a", 1}}, "write-ahead log is damaged; the last 3 saves in it are lost"},
        {"last_save_cut_short", Hit::last_frame, {{"a", 1}, {"b", 2}, {"c", 3}}, nullptr},
        // The zeroed header no longer says the frame ended a save; the checksum of the next one does.
        {"commit_header_zeroed", Hit::second_save_header_zeroed, {{"a", 1}},
         "write-ahead log is damaged; the last 3 saves in it are lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path stopped = dir.path() / c.name / settings_file_name;
        fs::create_directories(stopped.parent_path());
        {
            auto store = SettingsStore::open_file(dir.path() / c.name / "running" / settings_file_name);
            int value = 0;
            for (const char* key : {"a", "b", "c", "d"}) store->set_int(key, ++value); // a save each
            // What a hard stop leaves behind, taken while the store is still open.
            fs::copy_file(dir.path() / c.name / "running" / settings_file_name, stopped);
            fs::copy_file(dir.path() / c.name / "running" / (std::string(settings_file_name) + "-wal"),
                          with_suffix(stopped, "-wal"));
        }
        std::string wal = read_bytes(with_suffix(stopped, "-wal"));
        // Reads a big-endian 32-bit number, the byte order of the log's headers. Each byte goes
        // through uint8_t first, since a char above 0x7f could be negative and spoil the upper
        // bits.
        const auto word = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(wal[at])) << 24 | std::uint32_t(std::uint8_t(wal[at + 1])) << 16 |
                   std::uint32_t(std::uint8_t(wal[at + 2])) << 8 | std::uint32_t(std::uint8_t(wal[at + 3]));
        };
        // The log starts with a 32-byte header that holds the page size at byte 8. Each frame then
        // has a 24-byte header and one page. With pages of 4096 bytes a frame takes 4120, and
        // frame 2 starts at 32 + 2 * 4120 = 8272.
        const std::size_t frame_size = 24 + word(8);
        const std::size_t frames = (wal.size() - 32) / frame_size;
        std::vector<std::size_t> commits;
        // Bytes 4 to 7 of a frame header hold the size of the database if the frame ends a commit,
        // and 0 otherwise. The frames collected here are thus the ends of the four saves.
        for (std::size_t i = 0; i < frames; ++i)
            if (word(32 + i * frame_size + 4) != 0) commits.push_back(i);
        ASSERT_EQ(commits.size(), 4u);
        switch (c.hit) {
        // The 24 skips the frame header and the 100 lands inside the page, where one changed byte
        // breaks the checksum. SQLite's replay stops at that frame, so b, c and d are lost and
        // only a remains. In the last frame the same change costs only d and looks like a save
        // that never finished.
        case Hit::page_after_the_first_save: wal[32 + (commits.front() + 1) * frame_size + 24 + 100] ^= 0x5a; break;
        case Hit::last_frame: wal[32 + commits.back() * frame_size + 24 + 100] ^= 0x5a; break;
        case Hit::second_save_header_zeroed: std::fill_n(wal.begin() + std::ptrdiff_t(32 + commits[1] * frame_size), 24, '\0'); break;
        }
        write_bytes(with_suffix(stopped, "-wal"), wal);
        const std::string main_file = read_bytes(stopped);

        // The readout comes first: opening the store deals with the damaged log, and after that
        // there would be nothing left to note.
        const StoreReadout readout = read_settings_file(stopped);
        EXPECT_EQ(readout.entries, c.expected);
        EXPECT_EQ(readout.notes.size(), c.said ? 1u : 0u);
        if (c.said && !readout.notes.empty()) {
            EXPECT_NE(readout.notes[0].find(c.said), std::string::npos) << readout.notes[0];
        }

        sink.clear();
        auto store = SettingsStore::open_file(stopped);
        EXPECT_EQ(store->all(), c.expected);
        const std::vector<LogLine> lines = serious_lines(sink);
        ASSERT_EQ(lines.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(lines[0].level, LogLevel::warning);
            EXPECT_NE(lines[0].text.find(stopped.string()), std::string::npos) << lines[0].text;
            EXPECT_NE(lines[0].text.find(c.said), std::string::npos) << lines[0].text;
        }
        // The damaged log is kept, beside a copy of the file it belonged to, as SQLite found them.
        store.reset();
        const std::vector<fs::path> copies = damaged_copies(stopped.parent_path());
        // A copy is kept only when a warning was given; a last save cut short leaves none.
        ASSERT_EQ(copies.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(read_bytes(copies[0]), main_file);
            EXPECT_EQ(read_bytes(with_suffix(copies[0], "-wal")), wal);
            EXPECT_NE(lines[0].text.find(copies[0].string()), std::string::npos) << lines[0].text;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Two games on one data folder.

TEST_F(SettingsFile, ASecondStoreOnTheFileIsMemoryOnlyAndTouchesNothing) {
    auto first = SettingsStore::open_file(file);
    first->set_int("TOTAL_STARS", 1500);
    // Includes the files the first store has open, so a change to its log or lock file would show
    // as well.
    const std::vector<std::string> before = folder_listing(dir.path());
    sink.clear();
    {
        auto second = SettingsStore::open_file(dir.path() / "." / settings_file_name); // the same file, spelt otherwise
        EXPECT_FALSE(second->is_persistent());
        const std::vector<LogLine> lines = serious_lines(sink);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::warning);
        EXPECT_NE(lines[0].text.find("in use by another copy of the game"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("will not be kept"), std::string::npos) << lines[0].text;
        EXPECT_TRUE(second->all().empty());
        second->add_int("TOTAL_STARS", 500);
        second->set_int("LEVEL", 9);
        // 500 and not 2000: the second store starts empty and doesn't see the first one's balance.
        EXPECT_EQ(second->get_int("TOTAL_STARS"), 500);
    }
    EXPECT_EQ(folder_listing(dir.path()), before);
    // The first store goes on undisturbed, and 1510 shows that nothing of the second store's 500
    // reached it.
    EXPECT_EQ(first->add_int("TOTAL_STARS", 10), 1510);
    first.reset();

    // Once the first has closed, the folder is free again.
    sink.clear();
    auto next = SettingsStore::open_file(file);
    EXPECT_TRUE(next->is_persistent());
    EXPECT_EQ(next->all(), (Entries{{"TOTAL_STARS", 1510}}));
    EXPECT_TRUE(serious_lines(sink).empty());
}

// Something in the way of the lock file, in a folder that could hold it: nobody can tell
// whether another game plays there, so this one keeps off as from a second game's store.
TEST_F(SettingsFile, ALockThatCannotBeTakenCountsAsInUse) {
    // The link points to a name that doesn't exist. A store that followed it while creating its
    // lock would make a file called "elsewhere", which the folder listing would show.
    const std::pair<const char*, std::function<void(const fs::path& lock)>> cases[] = {
        {"folder", [](const fs::path& lock) { fs::create_directories(lock); }},
        {"link", [](const fs::path& lock) { fs::create_symlink("elsewhere", lock); }},
    };
    SettingsStore::open_file(file)->set_int("TOTAL_STARS", 848000);
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const fs::path lock = with_suffix(file, ".lock");
        // Clears what the previous store or case left at this path. For a link, remove_all takes
        // the link itself and not its target.
        fs::remove_all(lock);
        make(lock);
        const std::vector<std::string> before = folder_listing(dir.path());
        sink.clear();
        {
            auto store = SettingsStore::open_file(file);
            EXPECT_FALSE(store->is_persistent());
            const std::vector<LogLine> lines = serious_lines(sink);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].text.find("in use by another copy of the game"), std::string::npos) << lines[0].text;
            store->add_int("TOTAL_STARS", 130000);
        }
        EXPECT_EQ(folder_listing(dir.path()), before);
    }
    EXPECT_EQ(file_entries(file), "TOTAL_STARS=848000");
}

// The first of two games starting together has made the file but not written it yet: the
// second sees 0 bytes, which is no sign of lost progress.
TEST_F(SettingsFile, TheSecondOfTwoStartingGamesGivesNoEmptyFileWarning) {
    write_bytes(file, "");
    const int other_game = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other_game, 0);
    // A flock belongs to the open file description, not to the process. The store opens the lock
    // file on its own, so this descriptor shuts it out just as a second game would.
    ASSERT_EQ(::flock(other_game, LOCK_EX | LOCK_NB), 0);
    auto store = SettingsStore::open_file(file);
    ::close(other_game);

    const std::vector<LogLine> lines = serious_lines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("in use by another copy of the game"), std::string::npos) << lines[0].text;
    EXPECT_FALSE(store->is_persistent());
    // The file must still be empty and have no log, since its first writes belong to the game that
    // holds the lock.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_FALSE(fs::exists(with_suffix(file, "-wal")));
}

TEST(StoreReadout, ReadsWithoutChangingAnythingOnDisk) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* problem; // part of the message, or nullptr for a readable store
        Entries entries;
    };
    // A sound database without a prefs table is reported as holding no settings, not as damaged.
    // An empty file is no problem at all: it gives no entries and is marked by empty_file.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "no settings store at", {}},
        {"missing_folder", [](const fs::path& file) { fs::remove_all(file.parent_path()); }, "no settings store at", {}},
        {"folder", [](const fs::path& file) { fs::create_directories(file); }, "is a folder", {}},
        {"random_bytes", [](const fs::path& file) { write_bytes(file, random_bytes(8192, 3)); }, "is damaged", {}},
        {"truncated",
         [](const fs::path& file) {
             {
                 auto store = SettingsStore::open_file(file);
                 for (int i = 0; i < 500; ++i) store->set_int("key number " + std::to_string(i), i);
             }
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         "is damaged", {}},
        {"other_programs_database", [](const fs::path& file) { run_sql(file, "CREATE TABLE t (x)"); }, "holds no settings", {}},
        {"empty_file", [](const fs::path& file) { write_bytes(file, ""); }, nullptr, {}},
        {"good", [](const fs::path& file) { SettingsStore::open_file(file)->set_int("LEVEL", 3); }, nullptr, {{"LEVEL", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is the same in every round, so the destructor at the end of each round is what
        // gives the next case an empty folder.
        TempDir dir;
        const fs::path file = dir.path() / "saves" / settings_file_name;
        fs::create_directories(file.parent_path());
        c.make(file);
        const std::vector<std::string> before = folder_listing(dir.path());

        const StoreReadout readout = read_settings_file(file);
        if (c.problem != nullptr) {
            EXPECT_NE(readout.problem.find(c.problem), std::string::npos) << readout.problem;
            EXPECT_NE(readout.problem.find(file.string()), std::string::npos) << readout.problem;
            // The message has to stay on one line, whatever the cause.
            EXPECT_EQ(readout.problem.find('\n'), std::string::npos) << readout.problem;
        } else {
            EXPECT_EQ(readout.problem, "");
        }
        EXPECT_EQ(readout.entries, c.entries);
        EXPECT_EQ(readout.empty_file, std::string(c.name) == "empty_file");
        // Covers the failing cases too: the readout may leave no companion file behind, nor create
        // the folder that is missing.
        EXPECT_EQ(folder_listing(dir.path()), before);
    }
}

TEST_F(SettingsFile, AReadoutSeesWhatARunningGameWrote) {
    auto store = SettingsStore::open_file(file);
    store->set_int("LEVEL", 4); // still in the write-ahead log while the game runs
    EXPECT_EQ(read_settings_file(file).entries, (Entries{{"LEVEL", 4}}));
}

// A game stopped during a write in rollback-journal mode (the very first writes of a new store
// are made so) leaves the journal of that write beside a file that holds part of it.
TEST(StoreReadout, AWriteCutShortIsShownUndoneAsTheGameWillFindIt) {
    TempDir dir;
    const fs::path source = dir.path() / "source.sqlite3";
    // Two thousand rows take many more pages than the tiny cache set below. The values run from 0
    // to 8 and the unfinished update makes each one negative, 0 becoming -1, so a row that kept
    // its new value can't be mistaken for an old one.
    run_sql(source, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID; "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO prefs SELECT 'LEVEL_STARS' || i, i % 9 FROM n");
    const fs::path file = dir.path() / "saves" / settings_file_name;
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
    // A small cache makes SQLite write part of the open transaction over the file's own pages.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE prefs SET value = -value - 1", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Both files are copied in the middle of the transaction: the main file already has some new
    // pages, and the journal holds their old content. The journal must carry the name of its file,
    // or SQLite wouldn't find it.
    fs::copy_file(source, file);
    fs::copy_file(with_suffix(source, "-journal"), with_suffix(file, "-journal"));
    // Brings the source back to its state before the update, so it can serve as the expected
    // result.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const Entries expected = read_settings_file(source).entries;
    ASSERT_EQ(expected.size(), 2000u);
    ASSERT_NE(read_bytes(file), read_bytes(source)) << "the file should hold part of the unfinished write";
    const std::vector<std::string> before = folder_listing(dir.path());

    const StoreReadout readout = read_settings_file(file);
    EXPECT_EQ(readout.problem, "");
    // Compared with == inside EXPECT_TRUE, so a failure prints the number of entries instead of
    // two lists of 2000.
    EXPECT_TRUE(readout.entries == expected) << readout.entries.size() << " entries";
    ASSERT_EQ(readout.notes.size(), 1u);
    EXPECT_NE(readout.notes[0].find(file.string() + " "), std::string::npos) << readout.notes[0];
    EXPECT_NE(readout.notes[0].find("cut short"), std::string::npos) << readout.notes[0];
    EXPECT_EQ(folder_listing(dir.path()), before);

    MemoryLogSink sink;
    EXPECT_TRUE(SettingsStore::open_file(file)->all() == expected);
    EXPECT_TRUE(serious_lines(sink).empty());
}

// ---------------------------------------------------------------------------------------------
// Where the data lives.

class Environment {
public:
    Environment() {
        for (const char* name : names)
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    ~Environment() {
        // All are unset first, because a variable that was absent at the start has no entry in
        // saved_ and has to become absent again.
        for (const char* name : names) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // A null value removes the variable, which is not the same as setting it to an empty text; the
    // cases below use both.
    static void set(const char* name, const char* value) {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    // The constructor and destructor go by this list, so a variable that isn't in it would keep
    // its changed value after the test.
    static constexpr const char* names[] = {"BRANNOCH_DATA_DIR", "XDG_DATA_HOME", "HOME"};

private:
    // Holds copies of the values, since the text getenv points to may change once the variable is
    // set again.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(DataDir, FollowsTheEnvironment) {
    struct Case {
        const char* brannoch;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // BRANNOCH_DATA_DIR wins whenever it isn't empty, even as a relative path. XDG_DATA_HOME
    // counts only as an absolute path; "not/absolute" is passed over in favour of HOME. With no
    // usable variable left, the folder is relative to the working directory.
    const Case cases[] = {
        {"/games/brannoch-saves", "/xdg", "/home/ann", "/games/brannoch-saves"},
        {"relative-saves", "/xdg", "/home/ann", "relative-saves"},
        {"", "/xdg", "/home/ann", "/xdg/brannoch"},
        {nullptr, "/xdg", "/home/ann", "/xdg/brannoch"},
        {nullptr, "", "/home/ann", "/home/ann/.local/share/brannoch"},
        {nullptr, "not/absolute", "/home/ann", "/home/ann/.local/share/brannoch"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/brannoch"},
        {nullptr, nullptr, "", "./brannoch-data"},
        {nullptr, nullptr, nullptr, "./brannoch-data"},
    };
    // Declared before the first change, so the real environment is saved in time and comes back
    // even if a case throws.
    Environment restore;
    for (const Case& c : cases) {
        Environment::set("BRANNOCH_DATA_DIR", c.brannoch);
        Environment::set("XDG_DATA_HOME", c.xdg);
        Environment::set("HOME", c.home);
        EXPECT_EQ(default_data_dir(), c.expected)
            << "BRANNOCH_DATA_DIR=" << (c.brannoch ? c.brannoch : "(unset)") << " XDG_DATA_HOME="
            << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

} // namespace
} // namespace engine
