#include "engine/store/settings_store.hpp"

#include "engine/core/log.hpp"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Long enough to ride out another copy of the game writing at the same moment.
constexpr int busy_timeout_ms = 2000;

const char* const create_table_sql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
const char* const find_sql = "SELECT value FROM prefs WHERE key = ?1";
const char* const upsert_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
const char* const remove_sql = "DELETE FROM prefs WHERE key = ?1";
const char* const remove_all_sql = "DELETE FROM prefs";
const char* const list_sql = "SELECT key, value FROM prefs ORDER BY key";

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
        for (sqlite3_stmt* statement : {find_, upsert_, remove_, remove_all_, list_}) sqlite3_finalize(statement);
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

    const std::string& last_error() const { return last_error_; }

private:
    int fail(int rc) {
        last_error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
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
        sqlite3_busy_timeout(db_, busy_timeout_ms);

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
            last_error_ = verdict;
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
                                      std::pair{list_sql, &list_}}) {
            rc = prepare(sql, statement);
            // A plain error here means a prefs table of some other shape: not a file we can use
            // as it is, so it is treated like damage and kept aside.
            if (rc == SQLITE_ERROR) return Problem::damaged;
            if (rc != SQLITE_OK) return problem_for(rc);
        }

        // Switched only once the file is known good, so a rejected file is never rewritten.
        rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return problem_for(fail(rc));
        return Problem::none;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* remove_all_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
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

    // A write that hits damage is tried once more on the fresh store, so the player's change sticks.
    template <class Op>
    void write(std::string_view what, Op op) {
        int rc = op(*connection);
        if (is_damage(rc)) {
            replace_damaged(connection->last_error());
            rc = op(*connection);
        }
        if (rc != SQLITE_OK)
            log::error(name() + ": could not " + std::string(what) + " (" + connection->last_error() + ")");
    }

    std::optional<std::int32_t> find(std::string_view key) {
        std::optional<std::int32_t> value;
        if (!read(quoted(key), [&](Connection& c) { return c.find(key, value); })) return std::nullopt;
        return value;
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
    if (ec)
        impl->give_up_on_file("cannot create folder " + folder.string() + ": " + ec.message());
    else
        impl->connect();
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
    impl_->write("save " + quoted(key), [&](Connection& c) { return c.upsert(key, value); });
}

bool SettingsStore::get_bool(std::string_view key, bool fallback) const {
    const std::optional<std::int32_t> value = impl_->find(key);
    return value ? *value == 1 : fallback;
}

void SettingsStore::set_bool(std::string_view key, bool value) { set_int(key, value ? 1 : 0); }

bool SettingsStore::has_key(std::string_view key) const { return impl_->find(key).has_value(); }

void SettingsStore::delete_key(std::string_view key) {
    impl_->write("delete " + quoted(key), [&](Connection& c) { return c.remove(key); });
}

void SettingsStore::delete_all() {
    impl_->write("delete all settings", [](Connection& c) { return c.remove_all(); });
}

std::vector<std::pair<std::string, std::int32_t>> SettingsStore::all() const {
    Entries entries;
    if (!impl_->read("all settings", [&](Connection& c) { return c.list(entries); })) return {};
    return entries;
}

bool SettingsStore::is_persistent() const { return !impl_->file.empty(); }

} // namespace engine
