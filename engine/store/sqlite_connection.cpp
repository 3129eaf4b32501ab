/*
 * Opens a SQLite database with a two-column prefs table, judges whether it is usable, and runs
 * single reads, writes and transactions on it. Both ways of opening end in finish_open, which
 * hands out a connection only after check_and_prepare has checked the file and prepared the
 * statements; otherwise the caller gets a Problem and a message. Operations then bind and step
 * those kept statements and return SQLite result codes, with the error text in last_error_. Reads,
 * listings and the SQL behind add all interpret a value through stored_value, so they agree on
 * what it counts as.
 */
#include "engine/store/sqlite_connection.hpp"

#include "engine/store/store_image.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::store_detail {

namespace {

const char* const create_table_sql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
const char* const find_sql = "SELECT value FROM prefs WHERE key = ?1";
const char* const upsert_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
// The stored value counts for what a read gives (stored_int is stored_value), absent as 0.
const char* const add_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, max(-2147483648, min(2147483647, ?2))) "
    "ON CONFLICT (key) DO UPDATE SET value = max(-2147483648, min(2147483647, ?2 + "
    "coalesce(stored_int(value), 0)))";
const char* const remove_sql = "DELETE FROM prefs WHERE key = ?1";
const char* const remove_all_sql = "DELETE FROM prefs";
// The log is checkpointed once it reaches 64 pages, and its file is cut back to at most 262144
// bytes afterwards.
const char* const durable_sql = "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 64; PRAGMA journal_size_limit = 262144";
// IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up here and not at
// the first write inside the transaction.
const char* const begin_sql = "BEGIN IMMEDIATE";
const char* const commit_sql = "COMMIT";
const char* const rollback_sql = "ROLLBACK";

// Leaves a kept statement ready for its next use, and drops the key pointer it borrowed.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        // A statement left on a row keeps its read transaction open and refuses new bindings, so
        // the reset must happen on every way out. It doesn't clear bindings, hence the second
        // call.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

} // namespace

const char* const list_sql = "SELECT key, value FROM prefs ORDER BY key";

// Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool is_busy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Every I/O error counts as no_space, not only a full disk. Lock codes have no case of their own
// and end as unusable, so a file still locked when the opening timeout runs out is reported that
// way.
Problem problem_for(int rc) {
    if (is_damage(rc)) return Problem::damaged;
    switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Problem::read_only;
    case SQLITE_FULL:
    case SQLITE_IOERR: return Problem::no_space;
    default: return Problem::unusable;
    }
}

namespace {

std::int32_t saturated(sqlite3_int64 value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

// Digits with an optional sign, spaces around allowed; any length (past the range saturates).
std::optional<std::int32_t> integer_text(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    sqlite3_int64 magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The cap of 2^40 lies far outside the 32-bit range yet leaves room for another times ten,
        // so any number of digits is handled without overflow. A minus sign and twenty nines stop
        // at 2^40, and saturated turns that into INT32_MIN.
        magnitude = std::min<sqlite3_int64>(magnitude * 10 + (c - '0'), sqlite3_int64(1) << 40);
    }
    return saturated(negative ? -magnitude : magnitude);
}

// Works on bytes: each one that isn't printable becomes a question mark, so a stored value can't
// break up a message line.
std::string quoted_prefix(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string out = "'";
    for (const char c : text.substr(0, shown)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return out + (text.size() > shown ? "...'" : "'");
}

std::string real_text(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    // The shortest form that reads back the same, as a person would write it.
    for (int digits = 1; digits <= 17; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, value);
        if (std::strtod(shorter, nullptr) == value) return shorter;
    }
    return text;
}

// stored_int(value): stored_value for SQL, NULL when it reads as absent.
void stored_int_function(sqlite3_context* context, int, sqlite3_value** arguments) {
    // add_sql relies on this NULL: its coalesce turns an entry that reads as absent into 0 before
    // adding.
    const StoredValue read = stored_value(arguments[0]);
    if (read.value)
        sqlite3_result_int(context, *read.value);
    else
        sqlite3_result_null(context);
}

} // namespace

// An empty held text means a plain 32-bit integer; anything else describes what was really stored,
// and find and list use that to recognise odd entries. The value is empty when the entry reads as
// absent.
StoredValue stored_value(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 number = sqlite3_value_int64(value);
        if (number >= INT32_MIN && number <= INT32_MAX) return {static_cast<std::int32_t>(number), {}};
        return {saturated(number), std::to_string(number)};
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        const std::string held = "the real " + real_text(number);
        // Fractions and infinities read as absent rather than being rounded: 2.5 gives no value,
        // while 3000000000.0 is whole and becomes INT32_MAX.
        if (!std::isfinite(number) || number != std::trunc(number)) return {std::nullopt, held};
        // The limits are tested before the cast because converting a double outside the target
        // range is undefined behaviour.
        if (number <= double(INT32_MIN)) return {INT32_MIN, held};
        if (number >= double(INT32_MAX)) return {INT32_MAX, held};
        return {static_cast<std::int32_t>(number), held};
    }
    case SQLITE_TEXT: {
        // The text is fetched before its length, so the byte count belongs to the UTF-8 form that
        // is read here.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view view(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
        return {integer_text(view), "the text " + quoted_prefix(view)};
    }
    case SQLITE_BLOB: return {std::nullopt, "a blob of " + std::to_string(sqlite3_value_bytes(value)) + " bytes"};
    default: return {std::nullopt, "no value (NULL)"};
    }
}

StoredValue column_value(sqlite3_stmt* statement, int column) {
    return stored_value(sqlite3_column_value(statement, column));
}

std::string held_text(const StoredValue& value) {
    if (!value.value) return value.held + ", which reads as absent";
    return value.held + ", which reads as " + std::to_string(*value.value);
}

// Escapes every byte outside a small plain set, so a space becomes %20 and a question mark or hash
// in a file name can't be taken for the start of the URI's parameters or fragment. With immutable
// set, SQLite skips locking and change detection, so it suits only a file nobody writes meanwhile.
std::string read_only_uri(const std::filesystem::path& file, bool immutable) {
    std::string out = "file:";
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127.
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return out;
}

// For example, two lines "a" and "b", each ending in CR LF, become "a; b".
std::string one_line(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "; ";
        else
            out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

Connection::~Connection() {
    // Statements go before the handle, since sqlite3_close_v2 keeps a connection alive until its
    // last statement is finalized. Finalizing a null pointer does nothing.
    for (sqlite3_stmt* statement : {find_, upsert_, add_, remove_, remove_all_, list_, begin_, commit_, rollback_})
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

// Closing the last connection to a database normally copies the write-ahead log into it and
// deletes the log. This turns that off for this connection, so it has to be called before the
// close.
void Connection::leave_files_as_they_are() {
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// A missing key is a success with an empty value; so is an entry that reads as absent, but that
// one also goes into odd_values_. An odd entry is added there again at each read.
int Connection::find(std::string_view key, std::optional<std::int32_t>& value) {
    StatementUse use(find_);
    if (int rc = bind_key(find_, key); rc != SQLITE_OK) return rc;
    const int rc = sqlite3_step(find_);
    if (rc == SQLITE_ROW) {
        StoredValue read = column_value(find_, 0);
        value = read.value;
        if (!read.held.empty()) odd_values_.emplace_back(std::string(key), std::move(read));
        return SQLITE_OK;
    }
    value.reset();
    return rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
}

// Asks only whether a row exists, without interpreting it, so a stored word counts as found here
// although find gives no value for it.
int Connection::has_row(std::string_view key, bool& found) {
    StatementUse use(find_);
    if (int rc = bind_key(find_, key); rc != SQLITE_OK) return rc;
    const int rc = sqlite3_step(find_);
    found = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
}

int Connection::upsert(std::string_view key, std::int32_t value) {
    StatementUse use(upsert_);
    if (int rc = bind_key(upsert_, key); rc != SQLITE_OK) return rc;
    if (int rc = sqlite3_bind_int(upsert_, 2, value); rc != SQLITE_OK) return fail(rc);
    return finish(upsert_);
}

int Connection::add(std::string_view key, std::int64_t change) {
    StatementUse use(add_);
    if (int rc = bind_key(add_, key); rc != SQLITE_OK) return rc;
    if (int rc = sqlite3_bind_int64(add_, 2, change); rc != SQLITE_OK) return fail(rc);
    return finish(add_);
}

// Removing a key that isn't there also returns SQLITE_OK.
int Connection::remove(std::string_view key) {
    StatementUse use(remove_);
    if (int rc = bind_key(remove_, key); rc != SQLITE_OK) return rc;
    return finish(remove_);
}

int Connection::remove_all() {
    StatementUse use(remove_all_);
    return finish(remove_all_);
}

// Entries that read as absent are left out of the result and appear only in odd_values_; saturated
// ones appear in both. On an error the result is emptied, so a partial list is never returned.
int Connection::list(Entries& out) {
    StatementUse use(list_);
    out.clear();
    for (;;) {
        const int rc = sqlite3_step(list_);
        if (rc == SQLITE_DONE) return SQLITE_OK;
        if (rc != SQLITE_ROW) {
            out.clear();
            return fail(rc);
        }
        StoredValue read = column_value(list_, 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(list_, 0));
        // Copied at once, because SQLite's pointer is only good until the next step.
        std::string key = text != nullptr ? std::string(text, bytes) : std::string();
        if (read.value) out.emplace_back(key, *read.value);
        if (!read.held.empty()) odd_values_.emplace_back(std::move(key), std::move(read));
    }
}

// After an error applied is false as well, so it means something only when the result is
// SQLITE_OK.
int Connection::put_aside_applied(const std::string& id, bool& applied) {
    applied = false;
    sqlite3_stmt* statement = nullptr;
    // Looks for the table first, because preparing a query on a missing table is an error, and
    // this check should not create anything.
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'put_aside_applied'",
                                -1, &statement, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return SQLITE_OK; // never applied any
    if (rc != SQLITE_ROW) return fail(rc);
    rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM put_aside_applied WHERE id = ?1", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_bind_text(statement, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    applied = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
}

// Opens no transaction itself: outside begin() the delete and the insert are committed separately,
// and the id is not tied to the changes it stands for.
int Connection::record_put_aside_applied(const std::string& id) {
    // Only the last id matters: a file is put aside only after the one before it was applied
    // or taken into the changes it holds.
    int rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS put_aside_applied (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID; "
                          "DELETE FROM put_aside_applied",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db_, "INSERT INTO put_aside_applied (id) VALUES (?1)", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_bind_text(statement, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
}

int Connection::begin() {
    StatementUse use(begin_);
    return finish(begin_);
}

// When COMMIT fails because of a lock, the transaction stays open; it can be committed again or
// ended with rollback().
int Connection::commit() {
    StatementUse use(commit_);
    return finish(commit_);
}

void Connection::rollback() {
    if (sqlite3_get_autocommit(db_) != 0) return; // nothing open (SQLite may have rolled back itself)
    StatementUse use(rollback_);
    sqlite3_step(rollback_);
}

void Connection::set_busy_timeout(int ms) { sqlite3_busy_timeout(db_, ms); }

// Takes the text of the connection's latest error, so it must run before another SQLite call on
// the same handle replaces it. Passing rc back lets callers report and return in one step.
int Connection::fail(int rc) {
    last_error_ = one_line(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return rc;
}

int Connection::bind_key(sqlite3_stmt* statement, std::string_view key) {
    // SQLite takes the length as an int, and a negative one would mean "read up to the terminating
    // zero".
    if (key.size() > static_cast<std::size_t>(INT_MAX)) {
        last_error_ = sqlite3_errstr(SQLITE_TOOBIG);
        return SQLITE_TOOBIG;
    }
    // An empty view may hold a null pointer, which SQLite would bind as NULL instead of "".
    const char* text = key.data() != nullptr ? key.data() : "";
    // SQLITE_STATIC makes no copy: the key's bytes must stay valid until the caller's StatementUse
    // clears the binding.
    const int rc = sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
    return rc == SQLITE_OK ? rc : fail(rc);
}

// Only for statements that return no rows; a row would be reported as a failure.
int Connection::finish(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
}

int Connection::prepare(const char* sql, sqlite3_stmt** statement) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    return rc == SQLITE_OK ? rc : fail(rc);
}

// Anything that reads the file can be the first to find it damaged, so every step of
// opening reports through here.
Problem Connection::check_and_prepare() {
    // A longer or shorter wait can apply while opening than during play; the play value is set as
    // the last step.
    sqlite3_busy_timeout(db_, open_busy_timeout_ms);

    sqlite3_stmt* check = nullptr;
    // Opening a database hardly touches its content, so this is the first real read, and a file
    // that isn't a database is found out here. A good file gives the single row "ok"; otherwise
    // the first row describes a fault.
    int rc = prepare("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return problem_for(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text != nullptr ? text : "";
    } else {
        // Keeps the message before finalizing the statement.
        fail(rc);
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return problem_for(rc);
    if (verdict != "ok") {
        last_error_ = one_line(verdict);
        return Problem::damaged;
    }

    // SQLite opens a write-protected file read-only without an error even when asked for read and
    // write, so it has to be asked.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        last_error_ = "the file is read-only";
        return Problem::read_only;
    }

    // Must come before the statements are prepared, since add_sql names this function.
    rc = sqlite3_create_function_v2(db_, "stored_int", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    stored_int_function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return problem_for(fail(rc));

    // Leaves an existing prefs table as it is, whatever its columns; a wrong shape is noticed when
    // the statements below are prepared.
    rc = sqlite3_exec(db_, create_table_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return problem_for(fail(rc));

    for (auto [sql, statement] : {std::pair{find_sql, &find_}, std::pair{upsert_sql, &upsert_},
                                  std::pair{add_sql, &add_}, std::pair{remove_sql, &remove_},
                                  std::pair{remove_all_sql, &remove_all_},
                                  std::pair{list_sql, &list_}, std::pair{begin_sql, &begin_},
                                  std::pair{commit_sql, &commit_}, std::pair{rollback_sql, &rollback_}}) {
        rc = prepare(sql, statement);
        // A plain error here means a prefs table of some other shape: not a file we can use
        // as it is, so it is treated like damage and kept aside.
        if (rc == SQLITE_ERROR) return Problem::damaged;
        if (rc != SQLITE_OK) return problem_for(rc);
    }

    // Switched only once the file is known good, so a rejected file is never rewritten.
    // FULL makes every commit durable on power loss: with NORMAL the commits since the last
    // checkpoint may roll back, which for a store this small can be a whole session. Small
    // checkpoints keep the write-ahead log to a few pages.
    rc = sqlite3_exec(db_, durable_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return problem_for(fail(rc));
    sqlite3_busy_timeout(db_, play_busy_timeout_ms);
    return Problem::none;
}

Connection::Opened Connection::open(const std::string& name) {
    auto connection = std::make_unique<Connection>();
    const int rc = sqlite3_open_v2(name.c_str(), &connection->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return finish_open(std::move(connection), rc);
}

// The image is loaded before any check, so its content goes through the same tests as a file and
// gets the prefs table if it has none.
Connection::Opened Connection::open_image(const std::string& image) {
    auto connection = std::make_unique<Connection>();
    int rc = sqlite3_open_v2(":memory:", &connection->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = load_image(connection->db_, image);
    return finish_open(std::move(connection), rc);
}

// The connection is set only when the problem is none. On failure the order matters: the message
// is copied out and the checkpoint turned off before reset() destroys the connection and closes
// the file.
Connection::Opened Connection::finish_open(std::unique_ptr<Connection> connection, int rc) {
    Opened out;
    out.connection = std::move(connection);
    Connection& c = *out.connection;
    out.problem = rc == SQLITE_OK ? c.check_and_prepare() : problem_for(c.fail(rc));
    if (out.problem != Problem::none) {
        out.message = c.last_error_;
        c.leave_files_as_they_are();
        out.connection.reset();
    }
    return out;
}

} // namespace engine::store_detail
