#pragma once
// Changes the store could not save at exit (another program held the file's write lock the
// whole time), put aside in a small text file beside it, FILE.unsaved, and applied first at
// the next start. They travel as the steps that made them, so an addition stays an addition
// and lands on whatever the other program committed meanwhile. Each file carries an id that
// the store records in the same commit that applies it, so a stop between applying and
// removing the file never applies it twice. Used only inside engine/store.
//
// The file, a line each:
//   brannoch changes put aside 1
//   id 5f0c9e1a7b3d2e40
//   clear                    (everything was removed)
//   set 3 LEVEL              (value, then the key to the end of the line)
//   add -240 TOTAL_STARS     (change)
//   remove GDPR
//   end
// Keys have '%', control bytes and DEL written as %XX.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/pending_writes.hpp"

namespace engine::store_detail {

struct PutAside {
    std::string id;
    std::vector<PendingWrites::Step> steps;
};

std::filesystem::path put_aside_file(const std::filesystem::path& store_file);
std::string new_put_aside_id();

// Whole or not at all: written to a temporary name beside it, synced, then renamed over it.
// Returns why it failed, or empty.
std::string write_put_aside(const std::filesystem::path& file, const PutAside& changes);

// `problem` names the file and line when it can't be read; a missing file is neither.
struct PutAsideRead {
    std::optional<PutAside> changes;
    std::string problem;
};
PutAsideRead read_put_aside(const std::filesystem::path& file);

// Syncs a folder, so a rename or removal in it survives power loss.
void sync_folder(const std::filesystem::path& folder);

// Removes it (and a temporary left by a stop while writing), synced so it stays removed.
void remove_put_aside(const std::filesystem::path& file);

} // namespace engine::store_detail
