#pragma once
// A look at a store's write-ahead log before SQLite reads it. SQLite replays the log only up to
// the first frame that fails its checksum and passes over the rest without a word, so saves
// committed after a damaged frame vanish silently; this finds them so that the loss can be
// said. Used only inside engine/store.

#include <filesystem>
#include <string>

namespace engine::store_detail {

struct WalCheck {
    bool damaged = false;
    int lost_saves = 0; // commits SQLite will pass over; 0 when the log's own header is damaged
};

// A missing, empty or sound log is not damaged, nor is one whose last write was cut short
// (that save never finished, which is what the store promises).
WalCheck check_wal(const std::filesystem::path& wal);

// The store's pages as SQLite would read them: `image` (the main file's bytes) with every save
// of the log that SQLite would replay written over it. Needs no write access and no space, so
// a read-only or full disk can still be read. False when the log can't be read at all.
bool apply_wal(const std::filesystem::path& wal, std::string& image);

// "its write-ahead log is damaged; ...", for a line that names the store first.
std::string wal_damage_text(const WalCheck& check);

} // namespace engine::store_detail
