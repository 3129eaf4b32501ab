#pragma once
// What can still be read from a damaged store, and a new store file holding it. SQLite stops a
// scan at the first damaged page; a scan from the other end reads on past it from behind, so
// the two together find every entry that is not on a damaged page itself. Used only inside
// engine/store.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::store_detail {

struct ValueFree {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

struct Salvaged {
    std::vector<std::pair<std::string, OwnedValue>> rows; // by key, each value as it was stored
    std::optional<std::int64_t> held;                     // entries the file says it holds, when it can say
    std::size_t lost() const {
        return held && *held > std::int64_t(rows.size()) ? std::size_t(*held - std::int64_t(rows.size())) : 0;
    }
};

// Reads the file (and its log) into memory first, so nothing on disk changes.
Salvaged salvage_rows(const std::filesystem::path& file);

// A complete store file at `to` holding `rows`, synced: the caller then renames it into place.
// Returns why it failed, or empty.
std::string write_salvaged_store(const std::filesystem::path& to, const Salvaged& salvaged);

} // namespace engine::store_detail
