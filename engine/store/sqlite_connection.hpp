#pragma once
// The settings store's side of SQLite: one open database with the statements kept for it, and
// the helpers that read SQLite's answers. Used only inside engine/store.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::store_detail {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Opening and closing may wait for another program to finish a write; during play a write
// never holds up a frame for longer than a short wait, and is kept for later instead.
constexpr int open_busy_timeout_ms = 2000;
constexpr int play_busy_timeout_ms = 20;
// At exit, what is still unsaved waits this long for the store to be free before it is put aside.
constexpr int close_busy_timeout_ms = 5000;

extern const char* const list_sql;

bool is_busy(int rc);
bool is_damage(int rc);

// read_only: the file or its folder can't be written; no_space: writing failed (a full disk, an
// I/O error), reading may still work; unusable: anything else.
enum class Problem { none, damaged, read_only, no_space, unusable };
Problem problem_for(int rc);

// What a stored value means as a 32-bit integer. The game writes only those; a value put there
// by hand or by another program reads for what it plainly means: a whole real or an integer
// text as that number, a number past the 32-bit range stopping at the limit. Anything else
// (a fraction, a word, a blob) reads as absent rather than as a guess. `held` describes a value
// that was not a plain 32-bit integer ("the text 'yes'"), for a line that says so; empty otherwise.
struct StoredValue {
    std::optional<std::int32_t> value;
    std::string held;
};
StoredValue stored_value(sqlite3_value* value);
StoredValue column_value(sqlite3_stmt* statement, int column);
// "the text 'yes', which reads as absent" and the like, for a line that names the key first.
std::string held_text(const StoredValue& value);

// SQLite's reports (a quick check lists one problem per line) go into log lines of their own.
std::string one_line(const std::string& text);

// A file's name as a read-only SQLite URI: every byte but unreserved ones and '/' is
// percent-encoded. `immutable` tells SQLite nothing else writes the file (no log beside it).
std::string read_only_uri(const std::filesystem::path& file, bool immutable);

// One open database and the statements kept for it.
class Connection {
public:
    struct Opened {
        std::unique_ptr<Connection> connection;
        Problem problem = Problem::none;
        std::string message;
    };

    static Opened open(const std::string& name);
    // A store in memory holding `image` (see store_image.hpp), checked as a file is.
    static Opened open_image(const std::string& image);

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A damaged file is kept exactly as found: closing would otherwise checkpoint into it and
    // delete its write-ahead log.
    void leave_files_as_they_are();

    // Each returns SQLITE_OK or the SQLite error, with last_error() saying why.
    int find(std::string_view key, std::optional<std::int32_t>& value);
    // Whether a row exists for the key, whatever its value reads as.
    int has_row(std::string_view key, bool& found);
    int upsert(std::string_view key, std::int32_t value);
    // value = value + change in one statement, stopping at the 32-bit limits; an absent key (or
    // a value that reads as absent) counts as 0.
    int add(std::string_view key, std::int64_t change);
    int remove(std::string_view key);
    int remove_all();
    int list(Entries& out);

    // The id of the last file of put-aside changes applied here (see put_aside.hpp): checked
    // at start, and recorded in the transaction that applies the file.
    int put_aside_applied(const std::string& id, bool& applied);
    int record_put_aside_applied(const std::string& id);

    // One transaction around a batch of writes; BEGIN IMMEDIATE takes the write lock up front,
    // so a store locked by someone else fails here, before anything was written.
    int begin();
    int commit();
    void rollback();

    void set_busy_timeout(int ms);

    const std::string& last_error() const { return last_error_; }

    // Keys read since the last call whose value was not a plain 32-bit integer, with what they held.
    std::vector<std::pair<std::string, StoredValue>> take_odd_values() { return std::exchange(odd_values_, {}); }

private:
    int fail(int rc);
    int bind_key(sqlite3_stmt* statement, std::string_view key);
    int finish(sqlite3_stmt* statement);
    int prepare(const char* sql, sqlite3_stmt** statement);
    Problem check_and_prepare();
    static Opened finish_open(std::unique_ptr<Connection> connection, int rc);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* add_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* remove_all_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string last_error_;
    std::vector<std::pair<std::string, StoredValue>> odd_values_;
};

} // namespace engine::store_detail
