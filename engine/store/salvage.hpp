#pragma once
// What can still be read from a damaged store, and a new store file holding it. SQLite stops a
// scan at the first damaged page; a scan from the other end reads on past it from behind, so
// the two together find every row that is not on a damaged page itself. Every table of the
// file is salvaged so (the settings and any table another part of the game keeps beside them),
// each row with its values as they were stored. Used only inside engine/store.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::store_detail {

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

struct SalvagedTable {
    std::string name;
    std::string create_sql;              // as the file states it; the settings table is made as the store makes it
    std::vector<std::string> columns;    // copied, rowid first for a table that has one
    std::vector<std::vector<OwnedValue>> rows;
    std::vector<std::string> later_sql;  // its indexes and triggers, made once the rows are in
};

struct Salvaged {
    std::vector<SalvagedTable> tables;
    std::optional<std::int64_t> held; // rows the file says it holds, when every table can say
    bool any_rows() const;
};

// Reads the file (and its log) into memory first, so nothing on disk changes.
Salvaged salvage_rows(const std::filesystem::path& file);

// A complete store file at `to` holding what was salvaged, synced: the caller then renames it
// into place. `kept` is the number of rows in it (a row both scans read counts once). Returns
// why it failed, or empty.
std::string write_salvaged_store(const std::filesystem::path& to, const Salvaged& salvaged, std::size_t& kept);

} // namespace engine::store_detail
