#include <gtest/gtest.h>

#include <stdexcept>

#include "app/options.hpp"

namespace {

using Args = std::vector<std::string>;

TEST(Options, BadOrClashingCommandLinesAreRefusedNamingTheOption) {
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
        {{"--screenshot", "x.png", "--headless"}, "needs the window"},
        {{"--print-store", "--screenshot", "x.png"}, "goes with a run of the game"},
        {{"--check-content", "--autoplay"}, "go with a run of the game"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seed", "-1"}, "--seed wants a whole number"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--seed", ""}, "--seed wants a whole number"},
        {{"--log-level", "loud"}, "--log-level is debug, info, warning or error"},
    };
    for (const auto& c : cases) {
        try {
            app::parse_options(c.args);
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(c.args);
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

TEST(Options, GoodCommandLinesParse) {
    const app::Options o = app::parse_options({"--headless", "--autoplay", "--seconds", "1e7", "--data-dir", "saves"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.seconds, 1e7);
    EXPECT_EQ(o.data_dir, std::filesystem::path("saves"));
    EXPECT_TRUE(app::parse_options({"--print-store", "--data-dir", "d"}).print_store);
    const app::Options seeded = app::parse_options({"--headless", "--seed", "4294967295", "--log-level", "debug"});
    EXPECT_EQ(seeded.seed, 4294967295u);
    EXPECT_EQ(seeded.log_level, engine::LogLevel::debug);
    EXPECT_EQ(app::parse_options({}).log_level, engine::LogLevel::info);
    EXPECT_TRUE(app::parse_options({"--check-content", "--content", "c"}).check_content);
}

} // namespace
