#include "engine/store/salvage.hpp"

#include <map>
#include <system_error>

#include "engine/store/sqlite_connection.hpp"
#include "engine/store/store_image.hpp"

namespace engine::store_detail {

namespace {

namespace fs = std::filesystem;

struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close_v2(db); }
};

// Steps through `sql` (key, value) until the end or the first failure, keeping what it read.
void scan(sqlite3* db, const char* sql, std::map<std::string, OwnedValue>& out) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
        std::string key = text != nullptr ? std::string(text, bytes) : std::string();
        if (out.count(key) != 0 || sqlite3_column_type(statement, 1) == SQLITE_NULL) continue;
        OwnedValue value(sqlite3_value_dup(sqlite3_column_value(statement, 1)));
        if (value) out.emplace(std::move(key), std::move(value));
    }
    sqlite3_finalize(statement);
}

std::optional<std::int64_t> count_rows(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::optional<std::int64_t> out;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        out = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return out;
}

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

} // namespace

Salvaged salvage_rows(const fs::path& file) {
    Salvaged out;
    std::string why;
    const std::optional<std::string> image = store_image(file, why);
    if (!image || image->empty()) return out;
    Database copy;
    if (sqlite3_open_v2(":memory:", &copy.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return out;
    if (load_image(copy.db, *image) != SQLITE_OK) return out;
    std::map<std::string, OwnedValue> rows;
    scan(copy.db, "SELECT key, value FROM prefs ORDER BY key", rows);
    scan(copy.db, "SELECT key, value FROM prefs ORDER BY key DESC", rows);
    out.held = count_rows(copy.db);
    for (auto& [key, value] : rows) out.rows.emplace_back(key, std::move(value));
    return out;
}

std::string write_salvaged_store(const fs::path& to, const Salvaged& salvaged) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(with_suffix(to, suffix), ec);
    Database store;
    int rc = sqlite3_open_v2(to.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto failed = [&] { return std::string(store.db != nullptr ? sqlite3_errmsg(store.db) : sqlite3_errstr(rc)); };
    if (rc != SQLITE_OK) return failed();
    // Rollback-journal mode until it is in place: one file, whole once the commit is synced.
    rc = sqlite3_exec(store.db,
                      "PRAGMA synchronous = FULL; BEGIN; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value "
                      "INTEGER NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed();
    sqlite3_stmt* insert = nullptr;
    rc = sqlite3_prepare_v2(store.db, "INSERT INTO prefs (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
    if (rc != SQLITE_OK) return failed();
    for (const auto& [key, value] : salvaged.rows) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_value(insert, 2, value.get());
        rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            return failed();
        }
    }
    sqlite3_finalize(insert);
    rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed();
    return {};
}

} // namespace engine::store_detail
