#pragma once
// Command-line options of the brannoch executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/simulated_backend.hpp"
#include "engine/core/log.hpp"

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool check_content = false;
    bool print_store = false;
    bool print_trophies = false;
    bool has_window = false;     // only report whether a window can open
    bool help = false;
    bool version = false;
    double seconds = 0;          // 0: until quit (window) / 60 (headless)
    int level = 0;               // > 0: straight into that level, past the menus
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> content_dir;
    std::optional<std::filesystem::path> screenshot; // window: a PNG of the last frame of --seconds
    std::optional<std::filesystem::path> record;     // headless: write the run's input there
    std::optional<std::filesystem::path> replay;     // headless: play a recorded run again
    std::optional<std::filesystem::path> input;      // a hand-written script of moves, headless or in the window
    bool fps = false;            // window: print "fps N" once a second
    int max_fps = 60;            // window: frame cap, 0 = as fast as it can
    std::optional<std::pair<int, int>> window_size; // window: --window WxH, else what fits the display
    // Window staging, for screenshots and frame-rate runs (with --level): move the zoom slider
    // to a value, fire at the nearest deer after some seconds of the level.
    std::optional<float> zoom;
    double fire_after = -1;
    std::string show;            // a menu page by its SCREEN_NAME, e.g. LEVEL_SELECTION
    ads::SimulatedAdSettings ads;                    // --ads delay=S,fill=F
    bool ads_given = false;                          // --ads was on the command line
    std::optional<std::uint32_t> seed;               // the world's random generator (headless default: fixed)
    engine::LogLevel log_level = engine::LogLevel::info; // debug adds the engine's own lines
};

// Throws std::invalid_argument with a message naming the bad option.
Options parse_options(const std::vector<std::string>& args);
// The options, a line each (what --help prints).
std::string usage();
// "brannoch <version>" and a newline (what --version prints).
std::string version_text();

} // namespace app
