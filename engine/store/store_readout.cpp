#include "engine/store/store_readout.hpp"

#include <cctype>
#include <optional>
#include <system_error>

#include "engine/store/sqlite_connection.hpp"

namespace engine {

namespace fs = std::filesystem;
using store_detail::column_int32;
using store_detail::is_damage;
using store_detail::list_sql;
using store_detail::one_line;
using store_detail::open_busy_timeout_ms;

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
