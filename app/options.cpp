#include "app/options.hpp"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace app {

std::string usage() {
    return "usage: brannoch [--headless] [--autoplay] [--seconds S] [--level N] [--data-dir DIR] [--content DIR]\n"
           "                [--screenshot FILE.png]   (window, with --seconds)\n"
           "                [--fps] [--max-fps N]     (window: print the frame rate; cap it, 0 = none)\n"
           "                [--zoom V] [--fire-after S]   (window, with --level: zoom, fire at a deer)\n"
           "                [--show SCREEN]           (window: open a menu page, e.g. LEVEL_SELECTION)\n"
           "                [--ads delay=S,fill=F]    (simulated adverts: load time, share that load)\n"
           "                [--seed N] [--log-level debug|info|warning|error]\n"
           "                [--record FILE | --replay FILE]   (headless: write a run's input; play it again)\n"
           "                [--input FILE]            (headless: play a hand-written script of moves)\n"
           "       brannoch --check-content [--content DIR]\n"
           "       brannoch --print-store [--data-dir DIR]\n";
}

namespace {
// Longer than any run needs (115 days), short enough that counting its frames can't overflow.
constexpr double longest_run_seconds = 1e7;

std::filesystem::path folder_or_file(const std::string& option, const std::string& v) {
    // An empty path would quietly mean the current folder.
    if (v.empty()) throw std::invalid_argument(option + " needs a path, not an empty text");
    return v;
}

// The whole text as a number; nothing for an empty text, trailing letters or an overflow.
std::optional<long long> whole_number(const std::string& v) {
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(v, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (v.empty() || used != v.size()) return std::nullopt;
    return n;
}

std::optional<double> real_number(const std::string& v) {
    std::size_t used = 0;
    double x = 0;
    try {
        x = std::stod(v, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (v.empty() || used != v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}
} // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--check-content") o.check_content = true;
        else if (a == "--print-store") o.print_store = true;
        else if (a == "--has-window") o.has_window = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir") o.data_dir = folder_or_file(a, value());
        else if (a == "--content") o.content_dir = folder_or_file(a, value());
        else if (a == "--screenshot") o.screenshot = folder_or_file(a, value());
        else if (a == "--fps") o.fps = true;
        else if (a == "--record") o.record = folder_or_file(a, value());
        else if (a == "--replay") o.replay = folder_or_file(a, value());
        else if (a == "--input") o.input = folder_or_file(a, value());
        else if (a == "--show") o.show = value();
        else if (a == "--ads") o.ads = ads::parse_ad_settings(value(), o.ads);
        else if (a == "--max-fps") {
            const std::string& v = value();
            const auto n = whole_number(v);
            if (!n || *n < 0 || *n > 100000)
                throw std::invalid_argument("--max-fps wants a whole number of frames, not '" + v + "'");
            o.max_fps = int(*n);
        } else if (a == "--zoom" || a == "--fire-after") {
            const std::string& v = value();
            const auto x = real_number(v);
            if (!x || (a == "--fire-after" && *x < 0)) throw std::invalid_argument(a + " wants a number, not '" + v + "'");
            if (a == "--zoom") o.zoom = float(*x);
            else o.fire_after = *x;
        } else if (a == "--level") {
            const std::string& v = value();
            const auto n = whole_number(v);
            if (!n || *n < 1 || *n > 1000000)
                throw std::invalid_argument("--level wants a level number from 1, not '" + v + "'");
            o.level = int(*n);
        } else if (a == "--seed") {
            const std::string& v = value();
            const auto n = whole_number(v);
            if (!n || *n < 0 || *n > 0xffffffffll)
                throw std::invalid_argument("--seed wants a whole number from 0 to 4294967295, not '" + v + "'");
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (a == "--log-level") {
            const std::string& v = value();
            if (v == "debug") o.log_level = engine::LogLevel::debug;
            else if (v == "info") o.log_level = engine::LogLevel::info;
            else if (v == "warning") o.log_level = engine::LogLevel::warning;
            else if (v == "error") o.log_level = engine::LogLevel::error;
            else throw std::invalid_argument("--log-level is debug, info, warning or error, not '" + v + "'");
        } else if (a == "--seconds") {
            const std::string& v = value();
            const auto x = real_number(v);
            if (!x || *x < 0) throw std::invalid_argument("--seconds wants a number of seconds, not '" + v + "'");
            const double s = *x;
            if (s > longest_run_seconds)
                throw std::invalid_argument("--seconds wants at most " + std::to_string(long(longest_run_seconds)) +
                                            " seconds, not '" + v + "'");
            o.seconds = s;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    // Options that ask for different things at once are refused rather than one silently winning.
    const int modes = int(o.check_content) + int(o.print_store) + int(o.has_window);
    if (modes > 1) throw std::invalid_argument("--check-content, --print-store and --has-window each run on their own");
    if (o.screenshot && o.headless) throw std::invalid_argument("--screenshot needs the window, not --headless");
    if (o.screenshot && modes > 0) throw std::invalid_argument("--screenshot goes with a run of the game");
    if ((o.record || o.replay) && (modes > 0 || !o.headless))
        throw std::invalid_argument("--record and --replay go with a --headless run of the game");
    if (o.record && o.replay) throw std::invalid_argument("--record and --replay each run on their own");
    if (o.input && (modes > 0 || !o.headless || o.replay))
        throw std::invalid_argument("--input goes with a --headless run of the game, not with --replay");
    if (o.replay && (o.autoplay || o.level > 0 || o.seed))
        throw std::invalid_argument("--replay plays what was recorded: leave out --autoplay, --level and --seed");
    if (modes > 0 && (o.headless || o.autoplay || o.seconds > 0))
        throw std::invalid_argument("--headless, --autoplay and --seconds go with a run of the game");
    return o;
}

} // namespace app
