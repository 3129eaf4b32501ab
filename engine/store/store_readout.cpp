#include "engine/store/store_readout.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/store/sqlite_connection.hpp"
#include "engine/store/store_image.hpp"
#include "engine/store/wal_check.hpp"

namespace engine {

namespace fs = std::filesystem;
using store_detail::column_value;
using store_detail::is_damage;
using store_detail::held_text;
using store_detail::read_only_uri;
using store_detail::list_sql;
using store_detail::one_line;
using store_detail::open_busy_timeout_ms;

namespace {

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// Reads the open database `db` into `out`, closing it; `where` names the file in the problem.
// True when it failed for want of access rather than for what the file holds.
bool read_open_database(sqlite3* db, int rc, const std::string& where, StoreReadout& out) {
    bool for_want_of_access = false;
    const auto close = [&] {
        if (db == nullptr) return;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    };
    const auto failed = [&](const std::string& what) {
        out.problem = where + " " + what + " (" + one_line(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
        out.entries.clear();
        for_want_of_access = !is_damage(rc) && what != "holds no settings";
        close();
        return for_want_of_access;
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
        return false;
    }

    rc = sqlite3_prepare_v2(db, list_sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return failed("holds no settings");
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const store_detail::StoredValue read = column_value(statement, 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
        std::string key = text != nullptr ? std::string(text, bytes) : std::string();
        if (!read.held.empty()) out.notes.push_back(where + ": \"" + key + "\" holds " + held_text(read));
        if (read.value) out.entries.emplace_back(std::move(key), *read.value);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failed(is_damage(rc) ? "is damaged" : "cannot be read");
    close();
    return false;
}

// The file and its log read into memory: for a folder SQLite can't make its files in (read-only,
// or a full disk).
bool read_in_memory(const fs::path& file, const std::string& where, StoreReadout& out) {
    std::string why;
    const std::optional<std::string> image = store_detail::store_image(file, why);
    if (!image) return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = store_detail::load_image(db, *image);
    out = StoreReadout{};
    read_open_database(db, rc, where, out);
    return true;
}

// A rollback journal that still starts with its magic holds a write that has not finished.
bool is_hot_journal(const fs::path& journal) {
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::ifstream in(journal, std::ios::binary);
    unsigned char head[8] = {};
    return in.read(reinterpret_cast<char*>(head), sizeof head) && std::equal(head, head + 8, magic);
}

// A folder of its own under the system's temporary folder, removed when done.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path(error_) / "brannoch-store-XXXXXX").string();
        if (error_) return;
        if (::mkdtemp(pattern.data()) == nullptr)
            error_ = std::error_code(errno, std::generic_category());
        else
            path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    const std::error_code& error() const { return error_; }

private:
    fs::path path_;
    std::error_code error_;
};

// SQLite undoes an unfinished write at the next read-write open, as the game's start does; a
// read-only open can't, and the file alone would show part of that write. So the undoing
// happens in a copy, and the store's own files stay as they are.
void read_undoing_unfinished_write(const fs::path& file, const std::string& where, StoreReadout& out) {
    ScratchFolder scratch;
    std::error_code ec = scratch.error();
    const fs::path copy = scratch.path() / file.filename();
    for (const char* suffix : {"", "-journal", "-wal"}) {
        if (ec) break;
        const fs::path from = with_suffix(file, suffix);
        if (*suffix != '\0' && !fs::exists(from, ec)) continue;
        fs::copy_file(from, with_suffix(copy, suffix), ec);
    }
    if (ec) {
        out.problem = where + " holds a write cut short, which the game undoes at its next start; it could not be "
                              "undone in a copy to show it (" + ec.message() + ")";
        return;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    read_open_database(db, rc, where, out);
    if (out.problem.empty())
        out.notes.push_back(where + " holds a write cut short (the game stopped during it); shown with that write "
                                    "undone, as the game will find it");
}

} // namespace

StoreReadout read_settings_file(const fs::path& file) {
    StoreReadout out;
    const std::string where = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        out.problem = where + " cannot be looked at (" + ec.message() + ")";
        return out;
    }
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
    if (is_hot_journal(with_suffix(file, "-journal"))) {
        read_undoing_unfinished_write(file, where, out);
        return out;
    }

    // Without a write-ahead log everything is in the main file, and an immutable open makes
    // SQLite create nothing beside it. With one (the game is running, or was stopped hard),
    // the log is read where it is.
    const fs::path wal = with_suffix(file, "-wal");
    const bool has_wal = fs::exists(wal, ec);
    const store_detail::WalCheck wal_check = has_wal ? store_detail::check_wal(wal) : store_detail::WalCheck{};
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(read_only_uri(fs::absolute(file, ec), !has_wal).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (read_open_database(db, rc, where, out)) {
        StoreReadout failed = out;
        if (!read_in_memory(file, where, out)) out = std::move(failed);
    }
    if (out.problem.empty() && wal_check.damaged)
        out.notes.push_back(where + ": " + store_detail::wal_damage_text(wal_check) + "; shown without them");
    return out;
}

} // namespace engine
