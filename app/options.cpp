/*
 * Turns the command line into one Options value, and builds the help and version texts.
 * parse_options walks the arguments once from left to right, and small checkers turn each typed
 * value into a usable one or lead to a std::invalid_argument with a message for the player. Only
 * after the walk are combinations checked, so the order in which options are typed doesn't matter
 * there. The help comes from a table that the parser never reads: a new option has to go into both
 * the table and the chain of comparisons. Nothing here opens a file or starts a run.
 */
#include "app/options.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "game/core/screen_name.hpp"

namespace app {

namespace {

struct OptionHelp {
    // Shown text only, with the placeholder of the option's value; arguments are not matched
    // against it.
    const char* name;
    const char* what;
};

// The one list of options: --help prints it, and the man page is made from that output.
constexpr OptionHelp option_help[] = {
    {"--headless", "run without a window, on the fixed 60 Hz clock"},
    {"--autoplay", "a bot plays the menus and the hunt (on a store of its own unless --data-dir)"},
    {"--seconds S", "stop after S seconds: 60*S frames headless (default 60), real time in the window"},
    {"--level N", "start level N at once, past the menus"},
    {"--data-dir DIR", "keep the settings store in DIR"},
    {"--content DIR", "read the scenes, pictures and sounds from DIR"},
    {"--screenshot FILE.png", "window, with --seconds: save the last frame as a PNG"},
    {"--fps", "window: print \"fps N\" once a second"},
    {"--max-fps N", "window: cap the frame rate (default 60, 0 = as fast as it can)"},
    {"--zoom V", "window, with --level: set the zoom slider to V"},
    {"--fire-after S", "window, with --level: fire at the nearest deer after S seconds (on a store of its own unless --data-dir)"},
    {"--window WxH", "window: open at this size in pixels, e.g. 1920x1080 (default: 1280x720 or the largest 16:9 that fits)"},
    {"--show SCREEN", "window: open a menu page, e.g. LEVEL_SELECTION (on a store of its own unless --data-dir)"},
    {"--ads delay=S,fill=F", "simulated adverts: seconds a load takes, share of loads that bring one"},
    {"--seed N", "seed the game's random generator (headless runs default to a fixed one)"},
    {"--log-level LEVEL", "debug, info (the default), warning or error"},
    {"--record FILE", "headless: write the run's input to FILE"},
    {"--replay FILE", "headless: play a recorded run again (on a store of its own unless --data-dir)"},
    {"--input FILE", "play a hand-written script of moves (on a store of its own unless --data-dir)"},
    {"--check-content", "check every scene and template, a line a problem"},
    {"--print-store", "print the stored progress, KEY=VALUE a line"},
    {"--print-trophies", "print the trophy log, a kill a line (kind, distance, hit place, points, gun, level, date)"},
    {"--has-window", "exit 0 when a window can open here, 1 otherwise"},
    {"--version", "print the version"},
    {"-h, --help", "print this help"},
};

} // namespace

// BRANNOCH_VERSION has to expand to quoted text, since it is appended to a string; a bare number
// such as 1.2 would not compile.
std::string version_text() { return std::string("brannoch ") + BRANNOCH_VERSION + "\n"; }

std::string usage() {
    std::string text = "usage: brannoch [OPTION]...\n"
                       "A first-person hunting game: the window, or --headless on the fixed clock.\n\n"
                       "Options:\n";
    for (const OptionHelp& o : option_help) {
        std::string line = std::string("  ") + o.name;
        // Pads to 26 characters, or to two spaces past a longer name. The longest now,
        // "--screenshot FILE.png", makes 23 with its indent, so all descriptions line up; a line
        // of 25 or more would push its own description to the right.
        line.resize(std::max<std::size_t>(line.size() + 2, 26), ' ');
        text += line + o.what + "\n";
    }
    // Written by hand, unlike the options: default_content_location() reads BRANNOCH_CONTENT_DIR,
    // so a change of that name has to be made here too.
    text += "\nEnvironment:\n"
            "  BRANNOCH_DATA_DIR       the settings store's folder, before $XDG_DATA_HOME/brannoch\n"
            "  XDG_DATA_HOME           else ~/.local/share: the store is in its brannoch folder\n"
            "  BRANNOCH_CONTENT_DIR    the content folder, when --content does not name one\n"
            "\nExit status:\n"
            "  0                       done\n"
            "  1                       the work found a problem (content, store, no window)\n"
            "  2                       a bad command line\n";
    return text;
}

namespace {
// Longer than any run needs (115 days), short enough that counting its frames can't overflow.
constexpr double longest_run_seconds = 1e7;

// Checks only that there is some text, not that the path exists; `option` serves the message
// alone.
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
        // Throws when there are no digits or the number doesn't fit, and both end as nothing. It
        // stops quietly at the first character that isn't a digit, so `used` has to be compared
        // with the length: "12ab" gives 12 with 2 of 4 characters used, and is refused.
        n = std::stoll(v, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (v.empty() || used != v.size()) return std::nullopt;
    return n;
}

// A menu page by its SCREEN_NAME; a name of none would quietly open nothing.
std::string screen(const std::string& v) {
    std::string names;
    // Counts on the enum's values running from 0 to last_screen_name without a gap, each with a
    // text. The names gathered on the way are complete once nothing matched, which is when the
    // message needs them.
    for (int n = 0; n <= int(game::last_screen_name); ++n) {
        const char* name = game::screen_name_text(game::SCREEN_NAME(n));
        if (v == name) return v;
        names += (n > 0 ? ", " : "") + std::string(name);
    }
    throw std::invalid_argument("--show opens one of " + names + ", not '" + v + "'");
}

// Each part once, and at least one: a second "fill=" would silently win over the first.
ads::SimulatedAdSettings ad_settings(const std::string& v, const ads::SimulatedAdSettings& base) {
    if (v.empty()) throw std::invalid_argument("--ads wants delay=S, fill=F or both, not an empty text");
    std::vector<std::string> keys;
    // "delay=1,fill=0.5" is cut at 7, then at its end, 16; start becomes 17 and the loop ends. The
    // <= lets a trailing comma count as one more, empty part instead of dropping it unseen.
    for (std::size_t start = 0; start <= v.size();) {
        const std::size_t comma = std::min(v.find(',', start), v.size());
        const std::string part = v.substr(start, comma - start);
        // Without a '=' the whole part is the key, so "fill,fill=1" counts as a repeat as well.
        const std::string key = part.substr(0, part.find('='));
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            throw std::invalid_argument("--ads names '" + key + "' twice in '" + v + "'");
        keys.push_back(key);
        start = comma + 1;
    }
    // The loop above looks at repeats only; the text itself is read here, on top of the settings
    // in `base`.
    return ads::parse_ad_settings(v, base);
}

// "WxH" in whole pixels; a window smaller than the smallest page layout or beyond any display is refused.
std::pair<int, int> window_size(const std::string& v) {
    const std::size_t x = v.find('x');
    // Split at the first 'x': "1280x720" gives "1280" and "720". In "1280x720x2" the second half
    // is "720x2", which whole_number refuses.
    const auto w = x == std::string::npos ? std::nullopt : whole_number(v.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : whole_number(v.substr(x + 1));
    if (!w || !h) throw std::invalid_argument("--window wants a size like 1280x720, not '" + v + "'");
    // Compared while still long long, so the narrowing to int below can't change the value.
    if (*w < 320 || *h < 240 || *w > 16384 || *h > 16384)
        throw std::invalid_argument("--window wants a size from 320x240 to 16384x16384, not '" + v + "'");
    return {int(*w), int(*h)};
}

std::optional<double> real_number(const std::string& v) {
    std::size_t used = 0;
    double x = 0;
    try {
        x = std::stod(v, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stod also reads "inf" and "nan". They have to stop here: a NaN compares false with
    // everything, so it would pass the callers' checks for negative or too large values.
    if (v.empty() || used != v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}
} // namespace

// Throws std::invalid_argument at the first problem found. --help and --version are only flags
// here, so a bad option beside them still throws. An option given twice keeps the later value,
// apart from --ads, which hands the earlier settings on as a base.
Options parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // `i` past it so the loop doesn't read it as an option. Call it once per option; `a` stays
        // bound to the option's name, so messages still name it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--check-content") o.check_content = true;
        else if (a == "--print-store") o.print_store = true;
        else if (a == "--print-trophies") o.print_trophies = true;
        else if (a == "--has-window") o.has_window = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--data-dir") o.data_dir = folder_or_file(a, value());
        else if (a == "--content") o.content_dir = folder_or_file(a, value());
        else if (a == "--screenshot") o.screenshot = folder_or_file(a, value());
        else if (a == "--fps") o.fps = true;
        else if (a == "--record") o.record = folder_or_file(a, value());
        else if (a == "--replay") o.replay = folder_or_file(a, value());
        else if (a == "--input") o.input = folder_or_file(a, value());
        else if (a == "--show") o.show = screen(value());
        else if (a == "--ads") {
            o.ads = ad_settings(value(), o.ads);
            // o.ads holds settings either way, so this flag is what tells the --replay check that
            // --ads was typed.
            o.ads_given = true;
        }
        else if (a == "--window") o.window_size = window_size(value());
        else if (a == "--max-fps") {
            const std::string& v = value();
            const auto n = whole_number(v);
            if (!n || *n < 0 || *n > 100000)
                throw std::invalid_argument("--max-fps wants a whole number of frames, not '" + v + "'");
            o.max_fps = int(*n);
        } else if (a == "--zoom" || a == "--fire-after") {
            const std::string& v = value();
            const auto x = real_number(v);
            // A negative delay is refused, while --zoom takes any finite number at this point.
            if (!x || (a == "--fire-after" && *x < 0)) throw std::invalid_argument(a + " wants a number, not '" + v + "'");
            if (a == "--zoom") o.zoom = float(*x);
            else o.fire_after = *x;
        } else if (a == "--level") {
            const std::string& v = value();
            const auto n = whole_number(v);
            // Levels start at 1, which lets the --replay check read o.level > 0 as "a level was
            // asked for".
            if (!n || *n < 1 || *n > 1000000)
                throw std::invalid_argument("--level wants a level number from 1, not '" + v + "'");
            o.level = int(*n);
        } else if (a == "--seed") {
            const std::string& v = value();
            const auto n = whole_number(v);
            // Exactly the range of 32 unsigned bits, so the cast keeps the value; -1 is refused
            // instead of wrapping round to 4294967295.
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
            // At 60 frames a second the limit makes 600,000,000 frames, well inside a 32-bit int's
            // 2,147,483,647.
            if (s > longest_run_seconds)
                throw std::invalid_argument("--seconds wants at most " + std::to_string(long(longest_run_seconds)) +
                                            " seconds, not '" + v + "'");
            o.seconds = s;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    // Options that ask for different things at once are refused rather than one silently winning.
    const int modes = int(o.check_content) + int(o.print_store) + int(o.print_trophies) + int(o.has_window);
    // 0 stands for a run of the game in the checks below; --help and --version are not counted.
    if (modes > 1)
        throw std::invalid_argument(
            "--check-content, --print-store, --print-trophies and --has-window each run on their own");
    if (o.window_size && o.headless) throw std::invalid_argument("--window needs the window, not --headless");
    if (o.screenshot && o.headless) throw std::invalid_argument("--screenshot needs the window, not --headless");
    if (o.screenshot && modes > 0) throw std::invalid_argument("--screenshot goes with a run of the game");
    // Asks for --headless itself, so a recording is made and played on the same fixed 60 Hz clock.
    if ((o.record || o.replay) && (modes > 0 || !o.headless))
        throw std::invalid_argument("--record and --replay go with a --headless run of the game");
    if (o.record && o.replay) throw std::invalid_argument("--record and --replay each run on their own");
    // Unlike --record and --replay, a script may also play in the window.
    if (o.input && (modes > 0 || o.replay))
        throw std::invalid_argument("--input goes with a run of the game, not with --replay");
    // --autoplay would add presses of its own, and the other three would change the game that the
    // recorded input was made for.
    if (o.replay && (o.autoplay || o.level > 0 || o.seed || o.ads_given))
        throw std::invalid_argument("--replay plays what was recorded: leave out --autoplay, --level, --seed and --ads");
    if (modes > 0 && (o.headless || o.autoplay || o.seconds > 0))
        throw std::invalid_argument("--headless, --autoplay and --seconds go with a run of the game");
    return o;
}

} // namespace app
