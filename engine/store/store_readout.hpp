#pragma once
// A settings store file read for showing (brannoch --print-store), changing nothing on disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// No folder or file is made, nothing damaged is moved. `problem` is set (one line naming the
// file) when it can't be read: missing, a folder, damaged, not a settings store. An empty
// (0-byte) file has no entries and no problem. `notes` say, one line each naming the file, what
// the entries shown differ by from what the file holds: a write cut short by a stop of the
// game, undone (as the game will undo it at its next start); saves lost to a damaged
// write-ahead log.
struct StoreReadout {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    std::string problem;
    bool empty_file = false;
    std::vector<std::string> notes;
};
StoreReadout read_settings_file(const std::filesystem::path& file);

} // namespace engine
