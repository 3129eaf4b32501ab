/*
 * Checks how the command line is turned into the options of a run. Each test hands a list of words
 * to the parser and looks either at the fields it returns or at the message of the
 * invalid_argument it throws. The last test ties the parser to the help text in both directions,
 * so an option added to one and not the other is noticed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/options.hpp"

namespace {

using Args = std::vector<std::string>;

// Covers missing and malformed values, values out of range, and options that are each good alone
// but clash together.
TEST(Options, BadOrClashingCommandLinesAreRefusedNamingTheOption) {
    // Each row gives only a part of the message, enough to tell which rule refused it. Some rows
    // sit right at a limit: 4294967296 is one more than a 32-bit seed can hold. Others are words a
    // lenient number reader would let through, such as "5x", "nan" or a size with a third part.
    const struct {
        Args args;
        const char* message_part;
    } cases[] = {
        {{"--seconds", ""}, "--seconds wants a number"},
        {{"--seconds", "1e300"}, "at most 10000000"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "nan"}, "--seconds wants a number"},
        {{"--seconds", "5x"}, "--seconds wants a number"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a path"},
        {{"--content", ""}, "--content needs a path"},
        {{"--check-content", "--print-store"}, "each run on their own"},
        {{"--print-store", "--has-window"}, "each run on their own"},
        {{"--print-trophies", "--print-store"}, "each run on their own"},
        {{"--print-trophies", "--screenshot", "x.png"}, "goes with a run of the game"},
        {{"--screenshot", "x.png", "--headless"}, "needs the window"},
        {{"--print-store", "--screenshot", "x.png"}, "goes with a run of the game"},
        {{"--check-content", "--autoplay"}, "go with a run of the game"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--seed", ""}, "--seed wants a whole number"},
        {{"--log-level", "loud"}, "--log-level is debug, info, warning or error"},
        {{"--ads", ""}, "--ads wants delay=S, fill=F or both"},
        {{"--ads", "fill=0.5,fill=0.6"}, "--ads names 'fill' twice"},
        {{"--ads", "delay=1,fill=0.5,delay=2"}, "--ads names 'delay' twice"},
        {{"--show", "NOPE"}, "--show opens one of MAIN_MENU,"},
        {{"--headless", "--show", "NOPE"}, "not 'NOPE'"},
        {{"--show", ""}, "--show opens one of"},
        {{"--input", "moves", "--replay", "run.rec", "--headless"}, "not with --replay"},
        {{"--replay", "run.rec", "--headless", "--ads", "fill=0.7"}, "leave out --autoplay, --level, --seed and --ads"},
        {{"--input", "moves", "--check-content"}, "goes with a run of the game"},
        {{"--window", "1280"}, "--window wants a size like 1280x720"},
        {{"--window", "x720"}, "--window wants a size like 1280x720"},
        {{"--window", "1280x720x3"}, "--window wants a size like 1280x720"},
        {{"--window", "100x100"}, "from 320x240 to 16384x16384"},
        {{"--window", "1280x720", "--headless"}, "--window needs the window"},
    };
    for (const auto& c : cases) {
        try {
            app::parse_options(c.args);
            // Records the failure without leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(c.args);
        } catch (const std::invalid_argument& e) {
            // Printing the whole message shows which other rule answered first when a row fails.
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(Options, GoodCommandLinesParse) {
    // 1e7 is exactly the most seconds allowed, so the limit itself is accepted, and the exponent
    // form is read as a number.
    const app::Options o = app::parse_options({"--headless", "--autoplay", "--seconds", "1e7", "--data-dir", "saves"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.seconds, 1e7);
    EXPECT_EQ(o.data_dir, std::filesystem::path("saves"));
    // Modes that run on their own still accept the options that say where to look, here the data
    // folder and further down the content folder.
    EXPECT_TRUE(app::parse_options({"--print-store", "--data-dir", "d"}).print_store);
    const app::Options seeded = app::parse_options({"--headless", "--seed", "4294967295", "--log-level", "debug"});
    // The largest 32-bit seed, one below the value refused in the other test.
    EXPECT_EQ(seeded.seed, 4294967295u);
    EXPECT_EQ(seeded.log_level, engine::LogLevel::debug);
    // With no words at all the parser returns defaults and does not throw.
    EXPECT_EQ(app::parse_options({}).log_level, engine::LogLevel::info);
    EXPECT_TRUE(app::parse_options({"--check-content", "--content", "c"}).check_content);
    EXPECT_EQ(app::parse_options({"--show", "LEVEL_SELECTION"}).show, "LEVEL_SELECTION");
    EXPECT_EQ(app::parse_options({"--ads", "delay=2,fill=0.5"}).ads.fill_rate, 0.5);
    // A script of moves drives the window as well as a headless run.
    EXPECT_EQ(app::parse_options({"--input", "tour.input", "--seconds", "5"}).input, std::filesystem::path("tour.input"));
    EXPECT_TRUE(app::parse_options({"--version"}).version);
    EXPECT_EQ(app::parse_options({"--window", "800x600"}).window_size, std::make_pair(800, 600));
    EXPECT_FALSE(app::parse_options({}).window_size) << "the display decides";
}

// --help is the list of options (and the man page is made from it): each option it names is
// one the parser knows, and each has its line.
TEST(Options, HelpListsEveryOptionOnALineTheParserKnows) {
    const std::string help = app::usage();
    // A new option has to be added here as well as to the help text, or the count at the end no
    // longer agrees.
    const char* known[] = {"--headless", "--autoplay", "--seconds", "--level", "--data-dir", "--content",
                           "--screenshot", "--fps", "--max-fps", "--zoom", "--fire-after", "--window", "--show", "--ads",
                           "--seed", "--log-level", "--record", "--replay", "--input", "--check-content",
                           "--print-store", "--print-trophies", "--has-window", "--version", "--help"};
    // The space after the name keeps a longer option that merely begins the same from counting as
    // this one.
    for (const char* name : known)
        EXPECT_NE(help.find(std::string(name) + " "), std::string::npos) << name << " has no line in --help";
    std::size_t options = 0;
    // An option line is found by its line break, two spaces and a dash, so a change to the
    // indentation of the help text would break this search. Starting again at one past the last
    // match moves it on to the next line.
    for (std::size_t at = help.find("\n  -"); at != std::string::npos; at = help.find("\n  -", at + 1)) {
        ++options;
        const std::size_t start = help.find('-', at);
        // The name runs from the dash to the first space or comma, so a line starting "  --ads
        // delay=S" would give "--ads".
        const std::string name = help.substr(start, help.find_first_of(" ,", start) - start);
        try {
            // Options without a value get a stray "1" and may well be refused for it. That is fine
            // here: only a message calling the name itself unknown is a failure.
            app::parse_options({name, "1"}); // a value for those that take one
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find("unknown option '" + name + "'"), std::string::npos) << e.what();
        }
    }
    // The first loop finds names without a help line. This count finds the reverse, a help line
    // whose option is not in the list.
    EXPECT_EQ(options, std::size(known));
}

} // namespace
