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
// (0-byte) file has no entries and no problem.
struct StoreReadout {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    std::string problem;
    bool empty_file = false;
};
StoreReadout read_settings_file(const std::filesystem::path& file);

} // namespace engine
