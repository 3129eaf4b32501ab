/*
 * Reads the rows a damaged database still gives up and writes them into a new one. An image of the
 * file is loaded into an in-memory database, its tables, indexes and triggers are listed, and each
 * table is read from both ends. The new file is then built in one transaction: for each table its
 * definition, its rows, then its indexes and triggers. Rows read twice are dropped only at that
 * point, by the new table's key, so the number of salvaged rows in memory is not the number of
 * distinct rows.
 */
#include "engine/store/salvage.hpp"

#include <system_error>
#include <utility>

#include "engine/store/store_image.hpp"

namespace engine::store_detail {

namespace {

namespace fs = std::filesystem;

const char* const settings_table = "prefs";
const char* const settings_create_sql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// sqlite3_open_v2 can leave a handle even when it fails, and that needs closing too; closing a
// null handle does nothing. Closing with a transaction open rolls it back, which is how an early
// return in write_salvaged_store drops its work.
struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close_v2(db); }
};

// A failed prepare leaves the pointer null, which operator bool reports and sqlite3_finalize
// accepts. Declare it after its Database, so that it is finalized before the close.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    explicit operator bool() const { return statement != nullptr; }
};

// Table and column names come from the file and may hold anything: a"b becomes "a""b", which SQL
// reads as one name.
std::string quoted_name(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The suffix goes after each name, because DESC applies to a single column: a and b give "a" DESC,
// "b" DESC.
std::string joined(const std::vector<std::string>& names, const char* suffix = "") {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + quoted_name(name) + suffix;
    return out;
}

// The pointer lasts only until the statement moves on, so callers copy it into a string at once.
// NULL reads as empty text.
const char* text_of(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? text : "";
}

// Steps through `sql` until the end or the first failure, keeping each row it read.
void scan(sqlite3* db, const std::string& sql, std::size_t columns, std::vector<std::vector<OwnedValue>>& out) {
    Statement scan(db, sql);
    if (!scan) return;
    while (sqlite3_step(scan.statement) == SQLITE_ROW) {
        // A column's value is gone after the next step, so each one is duplicated, which also
        // keeps its type: an integer stays an integer and a blob a blob.
        std::vector<OwnedValue> row;
        for (std::size_t i = 0; i < columns; ++i)
            row.emplace_back(sqlite3_value_dup(sqlite3_column_value(scan.statement, static_cast<int>(i))));
        out.push_back(std::move(row));
    }
}

// Counting can run into a damaged page as well; the result is then empty rather than a partial
// number.
std::optional<std::int64_t> count_rows(sqlite3* db, const std::string& table) {
    Statement count(db, "SELECT count(*) FROM " + quoted_name(table));
    if (!count || sqlite3_step(count.statement) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(count.statement, 0);
}

// Reads one table both ways. Rows read twice are the same row: the new table's key drops one.
void salvage_table(sqlite3* db, SalvagedTable& table, bool without_rowid, std::optional<std::int64_t>& held) {
    std::vector<std::string> key;
    {
        Statement info(db, "PRAGMA table_info(" + quoted_name(table.name) + ")");
        if (!info) return;
        // Column 1 of table_info is the name and column 5 the place in the primary key, 0 for a
        // column outside it.
        while (sqlite3_step(info.statement) == SQLITE_ROW) {
            std::string column = text_of(info.statement, 1);
            if (sqlite3_column_int(info.statement, 5) > 0) key.push_back(column);
            table.columns.push_back(std::move(column));
        }
    }
    if (table.name == settings_table) {
        // Only the settings' own two columns; a table of another shape under the name gives nothing.
        const bool ours = table.columns == std::vector<std::string>{"key", "value"};
        table.columns = {"key", "value"};
        table.create_sql = settings_create_sql;
        key = {"key"};
        // Name, columns and definition are already set, so the new store still gets an empty
        // settings table.
        if (!ours) return;
    }
    if (table.columns.empty()) return;
    if (!without_rowid) {
        table.columns.insert(table.columns.begin(), "rowid");
        // The rowid is the order the table is stored in, so rows come out as they are read. An
        // order that needed sorting would have to read everything first, and one damaged page
        // would leave nothing.
        key = {"rowid"};
    }
    if (key.empty()) key = {table.columns.front()};
    const std::string select = "SELECT " + joined(table.columns) + " FROM " + quoted_name(table.name);
    // With rows 1 to 100 and damage over 40 to 50, this scan keeps 1 to 39 and the next one keeps
    // 100 down to 51. In an undamaged table both scans read every row, so each is held in memory
    // twice.
    scan(db, select + " ORDER BY " + joined(key), table.columns.size(), table.rows);
    scan(db, select + " ORDER BY " + joined(key, " DESC"), table.columns.size(), table.rows);
    const std::optional<std::int64_t> count = count_rows(db, table.name);
    // Once one table can't be counted the total stays empty for the tables after it, since a sum
    // without that table would be too low.
    held = held && count ? std::optional<std::int64_t>(*held + *count) : std::nullopt;
}

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

} // namespace

bool Salvaged::any_rows() const {
    for (const SalvagedTable& table : tables)
        if (!table.rows.empty()) return true;
    return false;
}

// Anything that stops it before the schema can be read gives a result with no tables and no held
// count.
Salvaged salvage_rows(const fs::path& file) {
    Salvaged out;
    std::string why;
    const std::optional<std::string> image = store_image(file, why);
    if (!image || image->empty()) return out;
    Database copy;
    if (sqlite3_open_v2(":memory:", &copy.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return out;
    if (load_image(copy.db, *image) != SQLITE_OK) return out;

    std::vector<std::pair<SalvagedTable, bool>> found; // with whether it is WITHOUT ROWID
    std::vector<std::pair<std::string, std::string>> later; // (table, sql) of indexes and triggers
    {
        // Indexes that SQLite makes itself for a key have no SQL and come back with their table.
        // Names starting with sqlite_ are reserved and can't be created by hand; the underscore is
        // escaped because LIKE takes it for any character.
        Statement schema(copy.db, "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (!schema) return out;
        while (sqlite3_step(schema.statement) == SQLITE_ROW) {
            const std::string type = text_of(schema.statement, 0);
            const std::string sql = text_of(schema.statement, 3);
            if (type == "table") {
                SalvagedTable table;
                table.name = text_of(schema.statement, 1);
                table.create_sql = sql;
                const bool without_rowid = sql.find("WITHOUT ROWID") != std::string::npos ||
                                           sql.find("without rowid") != std::string::npos;
                found.emplace_back(std::move(table), without_rowid);
            } else if (type == "index" || type == "trigger") {
                // Column 2 is the table the index or trigger belongs to, which the loop below
                // matches by name.
                later.emplace_back(text_of(schema.statement, 2), sql);
            }
        }
    }
    // Set only once the schema has been read, so 0 means that no rows were counted, not that
    // counting was impossible.
    out.held = 0;
    for (auto& [table, without_rowid] : found) {
        salvage_table(copy.db, table, without_rowid, out.held);
        for (const auto& [owner, sql] : later)
            if (owner == table.name && table.name != settings_table) table.later_sql.push_back(sql);
        out.tables.push_back(std::move(table));
    }
    return out;
}

std::string write_salvaged_store(const fs::path& to, const Salvaged& salvaged, std::size_t& kept) {
    kept = 0;
    std::error_code ec;
    // A journal or log left from an earlier try would be taken by SQLite as belonging to the new
    // file and played into it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(with_suffix(to, suffix), ec);
    Database store;
    int rc = sqlite3_open_v2(to.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite's message describes the latest call on the handle, so this has to run before another
    // one. Without a handle only the code can be put into words.
    const auto failed = [&] { return std::string(store.db != nullptr ? sqlite3_errmsg(store.db) : sqlite3_errstr(rc)); };
    if (rc != SQLITE_OK) return failed();
    // Rollback-journal mode until it is in place: one file, whole once the commit is synced.
    rc = sqlite3_exec(store.db, "PRAGMA synchronous = FULL; BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed();
    for (const SalvagedTable& table : salvaged.tables) {
        rc = sqlite3_exec(store.db, table.create_sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed();
        // The table has been created by now, so an empty one is still there in the new store.
        if (table.rows.empty()) continue;
        std::string places;
        // Three columns give "?1, ?2, ?3", matching the i + 1 used when binding.
        for (std::size_t i = 1; i <= table.columns.size(); ++i) places += (i > 1 ? ", ?" : "?") + std::to_string(i);
        // The second copy of a row meets the key of the first and is skipped without an error.
        Statement insert(store.db, "INSERT OR IGNORE INTO " + quoted_name(table.name) + " (" + joined(table.columns) +
                                       ") VALUES (" + places + ")");
        if (!insert) return failed();
        for (const auto& row : table.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) sqlite3_bind_value(insert.statement, static_cast<int>(i + 1), row[i].get());
            rc = sqlite3_step(insert.statement);
            sqlite3_reset(insert.statement);
            // sqlite3_changes gives 1 for a row that went in and 0 for one that was skipped, so a
            // row read by both scans counts once.
            if (rc == SQLITE_DONE) kept += static_cast<std::size_t>(sqlite3_changes(store.db));
            // A row the table's own rules now refuse (a NULL in a NOT NULL column) is left out.
            if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT) return failed();
        }
        // After the rows, so that a trigger doesn't fire on them. One that fails, such as a unique
        // index the rows break, is left out and the rows stay.
        for (const std::string& sql : table.later_sql) sqlite3_exec(store.db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
    // The file counts as complete only after this commit; on any earlier return the caller must
    // not rename it into place.
    if (rc != SQLITE_OK) return failed();
    return {};
}

} // namespace engine::store_detail
