#include "engine/store/settings_store.hpp"

#include "engine/core/log.hpp"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <exception>
#include <map>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Opening and closing may wait for another copy of the game to finish a write; during play a
// write never holds up a frame for longer than a short wait, and is kept for later instead.
constexpr int open_busy_timeout_ms = 2000;
constexpr int play_busy_timeout_ms = 20;
// How often writes kept back by a locked store are tried again.
constexpr double retry_interval_seconds = 0.5;

const char* const create_table_sql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
const char* const find_sql = "SELECT value FROM prefs WHERE key = ?1";
const char* const upsert_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
const char* const remove_sql = "DELETE FROM prefs WHERE key = ?1";
const char* const remove_all_sql = "DELETE FROM prefs";
const char* const list_sql = "SELECT key, value FROM prefs ORDER BY key";
const char* const durable_sql = "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 64; PRAGMA journal_size_limit = 262144";
const char* const begin_sql = "BEGIN IMMEDIATE";
const char* const commit_sql = "COMMIT";
const char* const rollback_sql = "ROLLBACK";

bool is_busy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class Problem { none, damaged, unusable };

Problem problem_for(int rc) { return is_damage(rc) ? Problem::damaged : Problem::unusable; }

// Leaves a kept statement ready for its next use, and drops the key pointer it borrowed.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// A value someone put there by hand (text, a real, a huge number) counts as absent rather than
// being silently truncated.
std::optional<std::int32_t> column_int32(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// SQLite's reports (a quick check lists one problem per line) go into log lines of their own.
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

// One open database and the statements kept for it.
class Connection {
public:
    struct Opened {
        std::unique_ptr<Connection> connection;
        Problem problem = Problem::none;
        std::string message;
    };

    static Opened open(const std::string& name);

    Connection() = default;
    ~Connection() {
        for (sqlite3_stmt* statement : {find_, upsert_, remove_, remove_all_, list_, begin_, commit_, rollback_})
            sqlite3_finalize(statement);
        sqlite3_close_v2(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A damaged file is kept exactly as found: closing would otherwise checkpoint into it and
    // delete its write-ahead log.
    void leave_files_as_they_are() {
        if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    // Each returns SQLITE_OK or the SQLite error, with last_error() saying why.
    int find(std::string_view key, std::optional<std::int32_t>& value) {
        StatementUse use(find_);
        if (int rc = bind_key(find_, key); rc != SQLITE_OK) return rc;
        const int rc = sqlite3_step(find_);
        if (rc == SQLITE_ROW) {
            value = column_int32(find_, 0);
            return SQLITE_OK;
        }
        value.reset();
        return rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
    }

    int upsert(std::string_view key, std::int32_t value) {
        StatementUse use(upsert_);
        if (int rc = bind_key(upsert_, key); rc != SQLITE_OK) return rc;
        if (int rc = sqlite3_bind_int(upsert_, 2, value); rc != SQLITE_OK) return fail(rc);
        return finish(upsert_);
    }

    int remove(std::string_view key) {
        StatementUse use(remove_);
        if (int rc = bind_key(remove_, key); rc != SQLITE_OK) return rc;
        return finish(remove_);
    }

    int remove_all() {
        StatementUse use(remove_all_);
        return finish(remove_all_);
    }

    int list(Entries& out) {
        StatementUse use(list_);
        out.clear();
        for (;;) {
            const int rc = sqlite3_step(list_);
            if (rc == SQLITE_DONE) return SQLITE_OK;
            if (rc != SQLITE_ROW) {
                out.clear();
                return fail(rc);
            }
            const std::optional<std::int32_t> value = column_int32(list_, 1);
            if (!value) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(list_, 0));
            out.emplace_back(text != nullptr ? std::string(text, bytes) : std::string(), *value);
        }
    }

    // One transaction around a batch of writes; BEGIN IMMEDIATE takes the write lock up front,
    // so a store locked by someone else fails here, before anything was written.
    int begin() {
        StatementUse use(begin_);
        return finish(begin_);
    }
    int commit() {
        StatementUse use(commit_);
        return finish(commit_);
    }
    void rollback() {
        if (sqlite3_get_autocommit(db_) != 0) return; // nothing open (SQLite may have rolled back itself)
        StatementUse use(rollback_);
        sqlite3_step(rollback_);
    }

    void set_busy_timeout(int ms) { sqlite3_busy_timeout(db_, ms); }

    const std::string& last_error() const { return last_error_; }

private:
    int fail(int rc) {
        last_error_ = one_line(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return rc;
    }

    int bind_key(sqlite3_stmt* statement, std::string_view key) {
        if (key.size() > static_cast<std::size_t>(INT_MAX)) {
            last_error_ = sqlite3_errstr(SQLITE_TOOBIG);
            return SQLITE_TOOBIG;
        }
        // An empty view may hold a null pointer, which SQLite would bind as NULL instead of "".
        const char* text = key.data() != nullptr ? key.data() : "";
        const int rc = sqlite3_bind_text(statement, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
        return rc == SQLITE_OK ? rc : fail(rc);
    }

    int finish(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : fail(rc);
    }

    int prepare(const char* sql, sqlite3_stmt** statement) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        return rc == SQLITE_OK ? rc : fail(rc);
    }

    // Anything that reads the file can be the first to find it damaged, so every step of
    // opening reports through here.
    Problem check_and_prepare() {
        sqlite3_busy_timeout(db_, open_busy_timeout_ms);

        sqlite3_stmt* check = nullptr;
        int rc = prepare("PRAGMA quick_check", &check);
        if (rc != SQLITE_OK) return problem_for(rc);
        rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            verdict = text != nullptr ? text : "";
        } else {
            fail(rc);
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return problem_for(rc);
        if (verdict != "ok") {
            last_error_ = one_line(verdict);
            return Problem::damaged;
        }

        if (sqlite3_db_readonly(db_, "main") == 1) {
            last_error_ = "the file is read-only";
            return Problem::unusable;
        }

        rc = sqlite3_exec(db_, create_table_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return problem_for(fail(rc));

        for (auto [sql, statement] : {std::pair{find_sql, &find_}, std::pair{upsert_sql, &upsert_},
                                      std::pair{remove_sql, &remove_}, std::pair{remove_all_sql, &remove_all_},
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

    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* remove_all_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string last_error_;
};

Connection::Opened Connection::open(const std::string& name) {
    Opened out;
    out.connection = std::make_unique<Connection>();
    Connection& c = *out.connection;
    const int rc = sqlite3_open_v2(name.c_str(), &c.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    out.problem = rc == SQLITE_OK ? c.check_and_prepare() : problem_for(c.fail(rc));
    if (out.problem != Problem::none) {
        out.message = c.last_error_;
        c.leave_files_as_they_are();
        out.connection.reset();
    }
    return out;
}

std::string timestamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

bool name_taken(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::symlink_status(with_suffix(file, suffix), ec).type() != fs::file_type::not_found) return true;
    return false;
}

// Never overwrites an earlier damaged copy, even two in the same second.
fs::path free_damaged_name(const fs::path& file) {
    const fs::path base = with_suffix(file, ".damaged-" + timestamp_now());
    fs::path candidate = base;
    for (int n = 1; name_taken(candidate); ++n) candidate = with_suffix(base, "-" + std::to_string(n));
    return candidate;
}

} // namespace

struct SettingsStore::Impl {
    fs::path file; // empty while only in memory
    std::unique_ptr<Connection> connection;

    std::string name() const { return file.empty() ? "Memory settings store" : "Settings store " + file.string(); }
    bool is_persistent_file() const { return !file.empty(); }

    void use_memory() {
        file.clear();
        Connection::Opened opened = Connection::open(":memory:");
        if (!opened.connection) throw std::runtime_error("cannot start a memory settings store: " + opened.message);
        connection = std::move(opened.connection);
    }

    void give_up_on_file(const std::string& why) {
        log::error(name() + " cannot be used (" + why + "); using a memory-only store, progress will not be kept");
        use_memory();
    }

    void connect() {
        Connection::Opened opened = Connection::open(file.string());
        if (opened.problem == Problem::damaged) return replace_damaged(opened.message);
        if (opened.problem == Problem::unusable) return give_up_on_file(opened.message);
        connection = std::move(opened.connection);
    }

    // Takes the reason by value: it usually comes from the connection being closed here.
    void replace_damaged(std::string why) {
        if (connection) {
            connection->leave_files_as_they_are();
            connection.reset();
        }
        if (file.empty()) {
            log::error(name() + " failed (" + why + "); starting it again empty");
            return use_memory();
        }
        const fs::path moved = free_damaged_name(file);
        if (std::string failure = move_aside(moved); !failure.empty()) {
            log::error(name() + " is damaged (" + why + ") and could not be moved to " + moved.string() + " (" +
                       failure + "); using a memory-only store, progress will not be kept");
            return use_memory();
        }
        log::warning(name() + " is damaged (" + why + "); moved it to " + moved.string() +
                     " and started a fresh store");
        Connection::Opened opened = Connection::open(file.string());
        if (!opened.connection) return give_up_on_file(opened.message);
        connection = std::move(opened.connection);
    }

    // Returns why it failed, or empty. The logs go along so nothing stale sits beside the fresh file.
    std::string move_aside(const fs::path& moved) {
        std::error_code ec;
        fs::rename(file, moved, ec);
        if (ec) return ec.message();
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path from = with_suffix(file, suffix);
            if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
            fs::rename(from, with_suffix(moved, suffix), ec);
            if (ec) return from.string() + ": " + ec.message();
        }
        return {};
    }

    // Reads give up on any failure; after damage the fresh store is empty anyway.
    template <class Op>
    bool read(std::string_view what, Op op) {
        const int rc = op(*connection);
        if (rc == SQLITE_OK) return true;
        if (is_damage(rc))
            replace_damaged(connection->last_error());
        else
            log::error(name() + ": could not read " + std::string(what) + " (" + connection->last_error() + ")");
        return false;
    }

    // --- writes ---------------------------------------------------------------------------
    // Every write goes into `pending` first and reads look there before the file, so reads
    // inside a group see its writes. A batch reaches the file in one transaction: when the
    // outermost group closes, or at once outside a group. A store locked by another program
    // keeps the batch here (reads still see it) and it is tried again later.
    struct Pending {
        std::map<std::string, std::optional<std::int32_t>, std::less<>> values; // nullopt: deleted
        bool cleared = false;
        bool empty() const { return values.empty() && !cleared; }
    };
    Pending pending;
    std::vector<Pending> group_starts; // what was pending when each open group began
    bool warned_unwritten = false;
    std::chrono::steady_clock::time_point next_retry{};

    void changed() {
        if (group_starts.empty()) flush(false);
    }

    // True when nothing is left waiting. A failed attempt keeps everything for the next one.
    bool flush(bool closing) {
        if (pending.empty()) return true;
        int rc = write_pending();
        if (is_damage(rc)) {
            // A write that hits damage is tried once more on the fresh store, so the change sticks.
            replace_damaged(connection->last_error());
            rc = write_pending();
        }
        if (rc == SQLITE_OK) {
            if (warned_unwritten)
                log::info(name() + " is writable again; the changes kept back are saved");
            warned_unwritten = false;
            pending = Pending{};
            return true;
        }
        next_retry = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(retry_interval_seconds));
        if (closing) {
            log::error(name() + ": " + std::to_string(pending_count()) + " changes could not be saved (" +
                       connection->last_error() + ")");
        } else if (!warned_unwritten) {
            warned_unwritten = true;
            const std::string why = is_busy(rc) ? "is in use by another program" : "could not be written";
            log::warning(name() + " " + why + " (" + connection->last_error() + "); keeping " +
                         std::to_string(pending_count()) + " changes and saving them when it is free");
        }
        return false;
    }

    int write_pending() {
        Connection& c = *connection;
        int rc = c.begin();
        if (rc != SQLITE_OK) return rc;
        if (pending.cleared) rc = c.remove_all();
        for (auto it = pending.values.begin(); rc == SQLITE_OK && it != pending.values.end(); ++it)
            rc = it->second ? c.upsert(it->first, *it->second) : c.remove(it->first);
        if (rc == SQLITE_OK) rc = c.commit();
        if (rc != SQLITE_OK) c.rollback(); // keeps last_error(): the reason the batch failed
        return rc;
    }

    std::size_t pending_count() const { return pending.values.size() + (pending.cleared ? 1 : 0); }

    void retry_if_due() {
        if (pending.empty() || !group_starts.empty()) return;
        if (std::chrono::steady_clock::now() < next_retry) return;
        flush(false);
    }

    std::optional<std::int32_t> find(std::string_view key) {
        if (auto it = pending.values.find(key); it != pending.values.end()) return it->second;
        if (pending.cleared) return std::nullopt;
        std::optional<std::int32_t> value;
        if (!read(quoted(key), [&](Connection& c) { return c.find(key, value); })) return std::nullopt;
        return value;
    }

    ~Impl() {
        if (!connection) return;
        group_starts.clear(); // a group still open at close is saved rather than lost
        if (!pending.empty()) {
            connection->set_busy_timeout(open_busy_timeout_ms);
            flush(true);
        }
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open_file(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    std::error_code ec;
    // Absolute, so the name can never be taken for ":memory:" and log lines say exactly where.
    impl->file = fs::absolute(file, ec);
    if (ec) impl->file = file;

    const fs::path folder = impl->file.parent_path();
    fs::create_directories(folder, ec);
    const fs::file_status status = fs::status(impl->file);
    if (ec) {
        impl->give_up_on_file("cannot create folder " + folder.string() + ": " + ec.message());
    } else if (fs::is_directory(status)) {
        impl->give_up_on_file("it is a folder, not a file");
    } else {
        // SQLite takes an empty file for a new store; the game never leaves one, so progress
        // that should be there is gone (a disk that lost it, say). Said once, then play goes on.
        const bool was_empty = fs::is_regular_file(status) && fs::file_size(impl->file, ec) == 0 && !ec;
        impl->connect();
        if (was_empty && impl->is_persistent_file())
            log::warning(impl->name() + " was an empty file (0 bytes); any progress it held is lost, starting fresh");
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::open_in_memory() {
    auto impl = std::make_unique<Impl>();
    impl->use_memory();
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::int32_t SettingsStore::get_int(std::string_view key, std::int32_t fallback) const {
    return impl_->find(key).value_or(fallback);
}

void SettingsStore::set_int(std::string_view key, std::int32_t value) {
    auto it = impl_->pending.values.find(key);
    if (it == impl_->pending.values.end())
        impl_->pending.values.emplace(std::string(key), value);
    else
        it->second = value;
    impl_->changed();
}

bool SettingsStore::get_bool(std::string_view key, bool fallback) const {
    const std::optional<std::int32_t> value = impl_->find(key);
    return value ? *value == 1 : fallback;
}

void SettingsStore::set_bool(std::string_view key, bool value) { set_int(key, value ? 1 : 0); }

bool SettingsStore::has_key(std::string_view key) const { return impl_->find(key).has_value(); }

void SettingsStore::delete_key(std::string_view key) {
    impl_->pending.values.insert_or_assign(std::string(key), std::nullopt);
    impl_->changed();
}

void SettingsStore::delete_all() {
    impl_->pending = Impl::Pending{};
    impl_->pending.cleared = true;
    impl_->changed();
}

std::vector<std::pair<std::string, std::int32_t>> SettingsStore::all() const {
    Entries entries;
    const Impl::Pending& pending = impl_->pending;
    if (!pending.cleared && !impl_->read("all settings", [&](Connection& c) { return c.list(entries); })) entries.clear();
    if (pending.values.empty()) return entries;
    std::map<std::string, std::int32_t> merged(entries.begin(), entries.end());
    for (const auto& [key, value] : pending.values) {
        if (value)
            merged.insert_or_assign(key, *value);
        else
            merged.erase(key);
    }
    return {merged.begin(), merged.end()};
}

bool SettingsStore::is_persistent() const { return !impl_->file.empty(); }

void SettingsStore::begin_group() { impl_->group_starts.push_back(impl_->pending); }

void SettingsStore::end_group() {
    if (impl_->group_starts.empty()) return;
    impl_->group_starts.pop_back();
    impl_->changed();
}

void SettingsStore::cancel_group() {
    if (impl_->group_starts.empty()) return;
    impl_->pending = std::move(impl_->group_starts.back());
    impl_->group_starts.pop_back();
}

bool SettingsStore::in_group() const { return !impl_->group_starts.empty(); }

void SettingsStore::retry_unsaved() { impl_->retry_if_due(); }

std::size_t SettingsStore::unsaved_count() const { return impl_->pending_count(); }

SettingsStore::WriteGroup::WriteGroup(SettingsStore& store)
    : store_(store), exceptions_(std::uncaught_exceptions()) {
    store_.begin_group();
}

SettingsStore::WriteGroup::~WriteGroup() {
    // Left by an exception: none of the group's writes happened.
    if (std::uncaught_exceptions() > exceptions_)
        store_.cancel_group();
    else
        store_.end_group();
}

namespace {

// SQLite file names as URIs: everything but unreserved bytes and '/' percent-encoded.
std::string file_uri(const fs::path& file, bool immutable) {
    std::string out = "file:";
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

} // namespace

StoreReadout read_settings_file(const fs::path& file) {
    StoreReadout out;
    const std::string where = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        out.problem = "no settings store at " + where;
        return out;
    }
    if (fs::is_directory(status)) {
        out.problem = where + " is a folder, not a settings store";
        return out;
    }
    if (!fs::is_regular_file(status)) {
        out.problem = where + " is not a regular file";
        return out;
    }
    if (fs::file_size(file, ec) == 0 && !ec) {
        out.empty_file = true;
        return out;
    }

    // Without a write-ahead log everything is in the main file, and an immutable open makes
    // SQLite create nothing beside it. With one (the game is running, or was stopped hard),
    // the log is read where it is.
    fs::path wal = file;
    wal += "-wal";
    const bool has_wal = fs::exists(wal, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_uri(fs::absolute(file, ec), !has_wal).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const auto close = [&] {
        if (db == nullptr) return;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
    };
    const auto failed = [&](const std::string& what) {
        out.problem = where + " " + what + " (" + one_line(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
        out.entries.clear();
        close();
        return out;
    };
    if (rc != SQLITE_OK) return failed("cannot be opened");
    sqlite3_busy_timeout(db, open_busy_timeout_ms);

    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failed(is_damage(rc) ? "is damaged" : "cannot be read");
    rc = sqlite3_step(statement);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        verdict = text != nullptr ? text : "";
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failed(is_damage(rc) ? "is damaged" : "cannot be read");
    if (verdict != "ok") {
        out.problem = where + " is damaged (" + one_line(verdict) + ")";
        close();
        return out;
    }

    rc = sqlite3_prepare_v2(db, list_sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failed("holds no settings");
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::optional<std::int32_t> value = column_int32(statement, 1);
        if (!value) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
        out.entries.emplace_back(text != nullptr ? std::string(text, bytes) : std::string(), *value);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failed(is_damage(rc) ? "is damaged" : "cannot be read");
    close();
    return out;
}

} // namespace engine
