#pragma once
// The game in a desktop window: the real clock paces frames, the window's events become
// touches and keys, and every frame is drawn. Only in builds with the window frontend.

#include <filesystem>

#include "app/options.hpp"

namespace engine {
class SettingsStore;
class TrophyLog;
}

namespace app {

// Whether a window can open here (what --has-window reports).
bool window_available();

// Until the window closes, or `seconds` of real time when that is set; returns the exit
// code. With --screenshot FILE the last frame of a --seconds run is saved as a PNG.
int run_window(const Options& options, const std::filesystem::path& content_dir, engine::SettingsStore& store,
               engine::TrophyLog& trophies);

} // namespace app
