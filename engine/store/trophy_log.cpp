/*
 * Keeps kills as rows of a SQLite table and holds back in memory those that could not be written.
 * add() first writes the queue in unsaved, then the new kill; each write is one transaction that
 * also deletes older rows no longer worth keeping, whose pictures go after the commit. Reads of
 * kills check the rows on the way and add the queue, so a row of the wrong shape never becomes a
 * record. If the file cannot be used, a memory database takes its place behind the same Impl.
 * Showing a store file is a separate read-only path with the same row checks.
 */
#include "engine/store/trophy_log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/store/sqlite_connection.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;
using store_detail::is_busy;
using store_detail::one_line;
using store_detail::read_only_uri;

// AUTOINCREMENT keeps SQLite from giving out an id again after its row was deleted. The id is both
// the order of the kills and the number in the picture's name, so a reused one could lead a new
// kill to an old picture.
const char* const create_sql =
    "CREATE TABLE IF NOT EXISTS trophies (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
    "distance REAL NOT NULL, part TEXT NOT NULL, points INTEGER NOT NULL, gun INTEGER NOT NULL, "
    "level INTEGER NOT NULL, killed_at INTEGER NOT NULL, picture TEXT NOT NULL DEFAULT '')";
// read_row takes these by position, so the order here and its column numbers 0 to 8 must change
// together.
const char* const columns = "id, kind, distance, part, points, gun, level, killed_at, picture";
// picture starts empty because its name holds the id, which exists only after the insert;
// name_picture_sql fills it in within the same transaction.
const char* const insert_sql =
    "INSERT INTO trophies (kind, distance, part, points, gun, level, killed_at, picture) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '')";
const char* const name_picture_sql = "UPDATE trophies SET picture = 'kill-' || id || '.png' WHERE id = ?1";
// Older than the newest ?1 and beaten in its kind both by distance and by points (on a tie
// the earlier kill is the best). Only the few kills past the newest are looked at, so a kill
// into a full log costs about what one into an empty one does.
const char* const drop_sql =
    "DELETE FROM trophies AS r WHERE r.id < (SELECT min(id) FROM (SELECT id FROM trophies ORDER BY id DESC LIMIT ?1)) "
    "AND EXISTS (SELECT 1 FROM trophies t WHERE t.kind = r.kind AND "
    "(t.distance > r.distance OR (t.distance = r.distance AND t.id < r.id))) "
    "AND EXISTS (SELECT 1 FROM trophies t WHERE t.kind = r.kind AND "
    "(t.points > r.points OR (t.points = r.points AND t.id < r.id))) RETURNING picture";

// open() switches to this wait once the table is ready, so during play a locked file delays a kill
// by about 20 ms before it is queued.
constexpr int busy_timeout_ms = 20;
constexpr double retry_interval_seconds = 0.5;

std::int64_t now_seconds() { return std::int64_t(std::time(nullptr)); }

// The shortest good name is "kill-1.png", 10 characters: 5 before the digits and 4 after. Testing
// the size first also keeps the digit range below from being empty or reversed.
bool picture_name_ok(const std::string& name) {
    // Only what the log itself names: never a path a changed row could point elsewhere with.
    if (name.size() < 10 || name.rfind("kill-", 0) != 0 || name.substr(name.size() - 4) != ".png") return false;
    return std::all_of(name.begin() + 5, name.end() - 4, [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string text_column(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(s, column))) : std::string();
}

// SQLite can store another type than the column declares, so the type is checked before the value:
// a gun of 'two' stays text and fails here, where a plain read would give 0. Both limits are
// allowed values.
bool int_column(sqlite3_stmt* s, int column, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(s, column);
    return out >= lo && out <= hi;
}

// A row as the log wrote it, or why it is not one.
std::string read_row(sqlite3_stmt* s, TrophyRecord& r) {
    std::int64_t n = 0;
    if (!int_column(s, 0, 1, INT64_MAX, r.id)) return "its id is not a whole number";
    if (sqlite3_column_type(s, 1) != SQLITE_TEXT || (r.kind = text_column(s, 1)).empty()) return "it names no kind";
    // The type is asked before the value, since SQLite leaves the result of sqlite3_column_type
    // undefined after a conversion.
    const int distance_type = sqlite3_column_type(s, 2);
    r.distance = sqlite3_column_double(s, 2);
    if ((distance_type != SQLITE_FLOAT && distance_type != SQLITE_INTEGER) || !std::isfinite(r.distance) ||
        r.distance < 0)
        return "its distance is not a distance";
    const std::string part = text_column(s, 3);
    if (part != "head" && part != "body") return "its hit place is neither head nor body";
    r.head = part == "head";
    if (!int_column(s, 4, INT64_MIN, INT64_MAX, r.points)) return "its shot points are not a whole number";
    if (!int_column(s, 5, 0, INT32_MAX, n)) return "its gun is not a gun number";
    r.gun = int(n);
    if (!int_column(s, 6, 0, INT32_MAX, n)) return "its level is not a level number";
    r.level = int(n);
    if (!int_column(s, 7, INT64_MIN, INT64_MAX, r.killed_at)) return "its date is not a time";
    r.picture = text_column(s, 8);
    if (!r.picture.empty() && !picture_name_ok(r.picture)) return "its picture is not one the log names";
    return {};
}

// Runs `sql` with `bind` and hands every good row to `row`; a changed row is left out with a
// line saying where. Returns the SQLite result.
int each_row(sqlite3* db, const std::string& where, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind,
             const std::function<void(TrophyRecord&&)>& row, std::vector<std::string>* notes = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (bind) bind(s);
    // Ends on SQLITE_DONE or an error. Rows handed over before an error stay with the caller, so
    // the returned code is what tells a whole list from a partial one.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        TrophyRecord r;
        const std::string why = read_row(s, r);
        if (why.empty()) {
            row(std::move(r));
            continue;
        }
        const std::string note = where + ": kill " + std::to_string(sqlite3_column_int64(s, 0)) +
                                 " is damaged (" + why + "); left out";
        if (notes)
            notes->push_back(note);
        else
            log::warning(note);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string select_sql(const std::string& tail) { return std::string("SELECT ") + columns + " FROM trophies " + tail; }

// Needs the oldest first: the strict comparisons then leave a tie with the earlier kill, the one
// drop_sql spares too. Shots of 200 m for 900 points, 250 m for 400 and 250 m for 900, in that
// order, give the second as longest and the first as top_points.
std::vector<KindBest> bests_of(const std::vector<TrophyRecord>& all_oldest_first) {
    std::vector<KindBest> out;
    for (const TrophyRecord& r : all_oldest_first) {
        auto it = std::find_if(out.begin(), out.end(), [&](const KindBest& b) { return b.longest.kind == r.kind; });
        if (it == out.end()) {
            out.push_back({r, r});
            continue;
        }
        if (r.distance > it->longest.distance) it->longest = r;
        if (r.points > it->top_points.points) it->top_points = r;
    }
    return out;
}

} // namespace

// An empty file with an open db is a memory log. A null db means that no database could be opened;
// write() then refuses and kills gather in unsaved.
struct TrophyLog::Impl {
    fs::path file; // empty while only in memory
    sqlite3* db = nullptr;
    std::vector<TrophyRecord> unsaved; // oldest first
    std::chrono::steady_clock::time_point next_retry{};
    // Set at the first kill held back and cleared when the log can be written again, so one lock
    // gives one warning and one line at its end.
    bool warned_unsaved = false;

    std::string name() const { return file.empty() ? "Memory trophy log" : "Trophy log in " + file.string(); }

    // Last try for the queue, with the waiting time used at opening instead of the one for play.
    // What still cannot be written ends with the log, so the error line gives its number.
    ~Impl() {
        if (!unsaved.empty() && db) {
            sqlite3_busy_timeout(db, store_detail::open_busy_timeout_ms);
            write_unsaved();
            if (!unsaved.empty())
                log::error(name() + ": " + std::to_string(unsaved.size()) + " kills could not be saved (" +
                           sqlite3_errmsg(db) + ")");
        }
        sqlite3_close_v2(db);
    }

    // The error SQLite gave, or empty when it went well.
    std::string open(const std::string& name_for_sqlite) {
        int rc = sqlite3_open_v2(name_for_sqlite.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, store_detail::open_busy_timeout_ms);
            // The store has made the file a write-ahead-logged one; the same durability here.
            rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, create_sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // A table of another shape would take none of our rows.
            sqlite3_stmt* probe = nullptr;
            rc = sqlite3_prepare_v2(db, (select_sql("LIMIT 0")).c_str(), -1, &probe, nullptr);
            sqlite3_finalize(probe);
        }
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, busy_timeout_ms);
            return {};
        }
        std::string why = one_line(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        db = nullptr;
        return why;
    }

    // Emptying file turns name() and is_persistent() to memory and stops write() from naming
    // pictures. If the memory database fails too, db stays null and add() keeps kills in unsaved.
    void use_memory() {
        file.clear();
        if (const std::string why = open(":memory:"); !why.empty())
            log::error("Memory trophy log cannot start (" + why + "); kills are not kept");
    }

    // One kill and the dropping it makes due, in one transaction. SQLITE_OK or the error.
    int write(TrophyRecord& kill, bool with_picture, std::vector<std::string>& dropped_pictures, int& dropped) {
        if (!db) return SQLITE_MISUSE;
        // Takes the write lock right away, so a file locked by another program fails here, before
        // any change, and not halfway through.
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        // Some errors make SQLite roll back by itself; autocommit is then on again and there is
        // nothing left to undo. Otherwise the transaction must be ended here, or the next BEGIN
        // would be refused.
        const auto fail = [&](int code) {
            if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return code;
        };
        sqlite3_stmt* s = nullptr;
        if ((rc = sqlite3_prepare_v2(db, insert_sql, -1, &s, nullptr)) != SQLITE_OK) return fail(rc);
        sqlite3_bind_text(s, 1, kill.kind.c_str(), int(kill.kind.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 2, kill.distance);
        sqlite3_bind_text(s, 3, kill.head ? "head" : "body", -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 4, kill.points);
        sqlite3_bind_int64(s, 5, kill.gun);
        sqlite3_bind_int64(s, 6, kill.level);
        sqlite3_bind_int64(s, 7, kill.killed_at);
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return fail(rc);
        kill.id = sqlite3_last_insert_rowid(db);
        if (with_picture && !file.empty()) {
            if ((rc = sqlite3_prepare_v2(db, name_picture_sql, -1, &s, nullptr)) != SQLITE_OK) return fail(rc);
            sqlite3_bind_int64(s, 1, kill.id);
            rc = sqlite3_step(s);
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) return fail(rc);
            kill.picture = "kill-" + std::to_string(kill.id) + ".png";
        }
        if ((rc = sqlite3_prepare_v2(db, drop_sql, -1, &s, nullptr)) != SQLITE_OK) return fail(rc);
        // With 500 kept and ids 1 to 501 in the table, the lowest of the newest is 2, so kill 1 is
        // the one looked at; it goes if its kind has a better shot by distance and a better one by
        // points. With 500 rows or fewer, none is older than the limit.
        sqlite3_bind_int64(s, 1, std::int64_t(kept_newest));
        std::vector<std::string> pictures;
        int count = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++count;
            const std::string picture = text_column(s, 0);
            if (picture_name_ok(picture)) pictures.push_back(picture);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return fail(rc);
        if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        // Handed to the caller only after the commit: a picture removed for a row that was then
        // rolled back could not be brought back.
        dropped += count;
        for (auto& p : pictures) dropped_pictures.push_back(std::move(p));
        return SQLITE_OK;
    }

    // Must follow the commit. A picture that is already gone is passed over through ec. A memory
    // log comes here without pictures, since write() gives its kills no picture name.
    void dropped_older(int dropped, const std::vector<std::string>& pictures) {
        if (dropped == 0) return;
        std::error_code ec;
        for (const std::string& p : pictures) fs::remove(file.parent_path() / picture_folder / p, ec);
        log::info(name() + " keeps the newest " + std::to_string(kept_newest) +
                  " kills and the best of each kind; dropped " + std::to_string(dropped) + " older " +
                  (dropped == 1 ? "one" : "ones"));
    }

    // Goes oldest first, one transaction each, and stops at the first failure so that ids keep the
    // order of the kills. A kill leaves the queue only after its commit, and write() gets a copy,
    // so a failed try leaves no id in the queue.
    void write_unsaved() {
        int dropped = 0;
        std::vector<std::string> pictures;
        while (!unsaved.empty()) {
            TrophyRecord kill = unsaved.front();
            if (write(kill, false, pictures, dropped) != SQLITE_OK) break;
            unsaved.erase(unsaved.begin());
        }
        dropped_older(dropped, pictures);
    }

    std::vector<TrophyRecord> read(const std::string& tail, const std::function<void(sqlite3_stmt*)>& bind = {}) const {
        std::vector<TrophyRecord> out;
        if (!db) return out;
        const int rc = each_row(db, name(), select_sql(tail), bind, [&](TrophyRecord&& r) { out.push_back(std::move(r)); });
        if (rc != SQLITE_OK)
            log::error(name() + ": could not read the kills (" + one_line(sqlite3_errmsg(db)) + ")");
        return out;
    }
};

TrophyLog::TrophyLog(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TrophyLog::~TrophyLog() = default;

std::unique_ptr<TrophyLog> TrophyLog::open_file(const fs::path& store_file) {
    auto impl = std::make_unique<Impl>();
    std::error_code ec;
    impl->file = fs::absolute(store_file, ec);
    if (ec) impl->file = store_file;
    if (fs::is_directory(impl->file, ec)) {
        log::error(impl->name() + " cannot be used (it is a folder, not a file); kills are kept only for this run");
        impl->use_memory();
    } else if (const std::string why = impl->open(impl->file.string()); !why.empty()) {
        log::error(impl->name() + " cannot be used (" + why + "); kills are kept only for this run");
        impl->use_memory();
    }
    return std::unique_ptr<TrophyLog>(new TrophyLog(std::move(impl)));
}

std::unique_ptr<TrophyLog> TrophyLog::open_in_memory() {
    auto impl = std::make_unique<Impl>();
    impl->use_memory();
    return std::unique_ptr<TrophyLog>(new TrophyLog(std::move(impl)));
}

// Returns the record only when this kill was committed. Otherwise it joins the queue and the
// caller gets nothing, so it has no picture name to write to.
std::optional<TrophyRecord> TrophyLog::add(TrophyRecord kill, bool with_picture) {
    Impl& m = *impl_;
    kill.id = 0;
    kill.picture.clear();
    if (kill.killed_at == 0) kill.killed_at = now_seconds();
    if (!m.unsaved.empty()) m.write_unsaved(); // in the order they were made
    int dropped = 0;
    std::vector<std::string> pictures;
    // While older kills still wait, the new one is not tried, since it would get a lower id than
    // theirs; SQLITE_BUSY sends it to the end of the queue.
    const int rc = m.unsaved.empty() ? m.write(kill, with_picture, pictures, dropped) : SQLITE_BUSY;
    m.dropped_older(dropped, pictures);
    if (rc == SQLITE_OK) {
        if (m.warned_unsaved) log::info(m.name() + " is writable again; the kills kept back are saved");
        m.warned_unsaved = false;
        return kill;
    }
    // write() may have filled in both before a later step failed and the row was rolled back; a
    // kept id would name a row that does not exist.
    kill.id = 0;
    kill.picture.clear();
    m.unsaved.push_back(kill);
    m.next_retry = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(retry_interval_seconds * 1000));
    if (!m.warned_unsaved) {
        m.warned_unsaved = true;
        const std::string why = m.db ? one_line(sqlite3_errmsg(m.db)) : "not open";
        if (store_detail::is_damage(rc))
            log::error(m.name() + " is damaged (" + why + "); the kill is kept for this run, and the store sets the "
                                                          "file aside when the game starts next");
        else
            log::warning(m.name() + (is_busy(rc) ? " is in use by another program (" : " could not be written (") +
                         why + "); keeping the kill and saving it when it is free");
    }
    return std::nullopt;
}

std::size_t TrophyLog::count() const {
    std::size_t n = impl_->unsaved.size();
    sqlite3_stmt* s = nullptr;
    if (impl_->db && sqlite3_prepare_v2(impl_->db, "SELECT count(*) FROM trophies", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n += std::size_t(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return n;
}

// The queue holds the newest kills, so it is walked from its end first and the table supplies the
// rest. With 3 waiting, offset 2 and count 5, the loop takes kept[0] and the table gives up to 4
// rows from its newest; with offset 10 the loop takes none and the table skips 7.
std::vector<TrophyRecord> TrophyLog::newest(std::size_t offset, std::size_t count) const {
    std::vector<TrophyRecord> out;
    const std::vector<TrophyRecord>& kept = impl_->unsaved;
    for (std::size_t i = 0; i < kept.size() && out.size() < count; ++i)
        if (i >= offset) out.push_back(kept[kept.size() - 1 - i]);
    if (out.size() >= count) return out;
    const std::size_t skip = offset > kept.size() ? offset - kept.size() : 0;
    const std::size_t want = count - out.size();
    for (TrophyRecord& r : impl_->read("ORDER BY id DESC LIMIT ?1 OFFSET ?2", [&](sqlite3_stmt* s) {
             // Capped so that a huge count cannot turn negative in the cast: SQLite takes a
             // negative LIMIT as no limit.
             sqlite3_bind_int64(s, 1, std::int64_t(std::min<std::size_t>(want, INT64_MAX)));
             sqlite3_bind_int64(s, 2, std::int64_t(std::min<std::size_t>(skip, INT64_MAX)));
         }))
        out.push_back(std::move(r));
    return out;
}

std::vector<KindBest> TrophyLog::best_by_kind() const {
    // The table keeps the bests of each kind by design, so reading it whole stays small.
    std::vector<TrophyRecord> all = impl_->read("ORDER BY id");
    // The queued kills are newer than those in the table, so adding them last keeps the order
    // bests_of needs.
    all.insert(all.end(), impl_->unsaved.begin(), impl_->unsaved.end());
    return bests_of(all);
}

double TrophyLog::longest() const {
    double best = 0;
    for (const KindBest& b : best_by_kind()) best = std::max(best, b.longest.distance);
    return best;
}

// The name is checked here too because the record comes from the caller and need not have passed
// read_row. The path says where the picture belongs, not that it exists.
fs::path TrophyLog::picture_path(const TrophyRecord& record) const {
    if (impl_->file.empty() || record.picture.empty() || !picture_name_ok(record.picture)) return {};
    return impl_->file.parent_path() / picture_folder / record.picture;
}

const fs::path& TrophyLog::file() const noexcept { return impl_->file; }
bool TrophyLog::is_persistent() const noexcept { return !impl_->file.empty(); }

// Returns at once while nothing waits or the 500 ms since the last failed try have not passed,
// which keeps frequent calls cheap.
void TrophyLog::retry_unsaved() {
    if (impl_->unsaved.empty() || std::chrono::steady_clock::now() < impl_->next_retry) return;
    impl_->write_unsaved();
    if (impl_->unsaved.empty()) {
        log::info(impl_->name() + " is writable again; the kills kept back are saved");
        impl_->warned_unsaved = false;
    } else {
        impl_->next_retry = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(retry_interval_seconds * 1000));
    }
}

std::size_t TrophyLog::unsaved_count() const noexcept { return impl_->unsaved.size(); }

namespace Trophies {

namespace {
// Not owned: an attached log must be detached with nullptr, or replaced, before it is destroyed.
TrophyLog* attached = nullptr;
}

void attach(TrophyLog* log) { attached = log; }

// An attached log comes first, so one attached late takes over; kills already given to the
// fallback stay there. The fallback is made at first need and kept until the program ends.
TrophyLog& log() {
    if (attached) return *attached;
    static std::unique_ptr<TrophyLog> fallback;
    if (!fallback) {
        engine::log::warning("No trophy log attached; kills will not be kept");
        fallback = TrophyLog::open_in_memory();
    }
    return *fallback;
}

} // namespace Trophies

// --- reading for showing ---------------------------------------------------------------------

TrophyReadout read_trophy_file(const fs::path& store_file) {
    TrophyReadout out;
    const std::string where = store_file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(store_file, ec);
    if (!fs::exists(status)) {
        out.problem = "no settings store at " + where;
        return out;
    }
    if (fs::is_directory(status)) {
        out.problem = where + " is a folder, not a settings store";
        return out;
    }
    // If the size cannot be read, the code goes on and lets SQLite give the reason.
    if (fs::file_size(store_file, ec) == 0 && !ec) return out;
    fs::path wal = store_file;
    wal += "-wal";
    // Without a write-ahead log nothing beside the file is made; with one it is read where it is.
    const bool has_wal = fs::exists(wal, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(read_only_uri(fs::absolute(store_file, ec), !has_wal).c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Clears kills so that a problem never comes with part of a list. Without a handle the text is
    // made from the result code.
    const auto failed = [&](const std::string& what) {
        out.problem = where + " " + what + " (" + one_line(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
        out.kills.clear();
    };
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, store_detail::open_busy_timeout_ms);
        sqlite3_stmt* s = nullptr;
        // Asked first so that a store without the table gives no kills and no problem; selecting
        // from a missing table would fail like an unreadable file.
        rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'trophies'", -1, &s,
                                nullptr);
        bool has_table = false;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            has_table = rc == SQLITE_ROW;
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc == SQLITE_OK && has_table)
            rc = each_row(db, where, select_sql("ORDER BY id DESC"), {},
                          [&](TrophyRecord&& r) { out.kills.push_back(std::move(r)); }, &out.notes);
        if (rc != SQLITE_OK) failed(store_detail::is_damage(rc) ? "is damaged" : "cannot be read");
    } else {
        failed("cannot be opened");
    }
    // By default SQLite moves the write-ahead log into the file and removes it when the last
    // connection closes. That is switched off to leave the disk as it was.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    return out;
}

std::string trophy_line(const TrophyRecord& r) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.1f", r.distance);
    const std::time_t when = std::time_t(r.killed_at);
    // The date is in UTC whatever the machine's time zone; a killed_at of 0 prints as 1970-01-01
    // 00:00.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &utc);
    return r.kind + " " + distance + " m " + (r.head ? "head" : "body") + " " + std::to_string(r.points) +
           " points gun " + std::to_string(r.gun) + " " +
           (r.level > 0 ? "level " + std::to_string(r.level) : std::string("free ride")) + " " + date;
}

} // namespace engine
