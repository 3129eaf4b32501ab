#pragma once
// A store file read whole into memory, its write-ahead log's saves included, for when the
// folder can't be written (read-only, or the disk is full): SQLite's own read-only open still
// wants to make files beside the store, and a full disk refuses even that. Used only inside
// engine/store.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine::store_detail {

// The database as SQLite would find it, or nullopt with `why` set. A missing or empty file is
// an empty image. A write cut short in rollback-journal mode can't be undone in memory, so
// such a file is refused.
std::optional<std::string> store_image(const std::filesystem::path& file, std::string& why);

// Loads `image` into the open database `db` (made with ":memory:"); SQLITE_OK or the error.
int load_image(sqlite3* db, const std::string& image);

} // namespace engine::store_detail
