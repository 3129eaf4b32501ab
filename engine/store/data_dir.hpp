#pragma once
// Where the game keeps its files on this machine.

#include <filesystem>

namespace engine {

inline constexpr const char* settings_file_name = "settings.sqlite3";

// BRANNOCH_DATA_DIR if set, else $XDG_DATA_HOME/brannoch, else ~/.local/share/brannoch,
// else ./brannoch-data. Empty variables count as unset.
std::filesystem::path default_data_dir();

} // namespace engine
