// The size the window opens at: the asked one where the display has room, else the largest
// of its shape that fits, so no part of the game opens off the screen.

#include <gtest/gtest.h>

#include "frontend/window.hpp"

namespace {

using frontend::WindowSize;

TEST(WindowSize, TheAskedSizeWhereItFitsElseTheLargestOfItsShape) {
    const struct {
        WindowSize wanted, room, opens;
    } cases[] = {
        {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{1280, 720}, {1280, 720}, {1280, 720}},    // exactly the room
        {{1280, 720}, {800, 600}, {800, 450}},      // the review's small screen
        {{1280, 720}, {1024, 740}, {1024, 576}},    // short by a title bar's height
        {{1280, 720}, {1366, 690}, {1226, 690}},    // wide but short: the height decides
        {{1920, 1080}, {2560, 1080}, {1920, 1080}},
        {{2560, 1080}, {1920, 1080}, {1920, 810}},  // a wide size keeps its shape
        {{800, 600}, {1280, 720}, {800, 600}},
        {{1280, 720}, {0, 0}, {1280, 720}},         // a display that tells nothing
    };
    for (const auto& c : cases) {
        const WindowSize got = frontend::fitting_size(c.wanted, c.room);
        EXPECT_EQ(got, c.opens) << c.wanted.width << "x" << c.wanted.height << " in " << c.room.width << "x"
                                << c.room.height << " opens at " << got.width << "x" << got.height;
        if (c.room.width > 0) {
            EXPECT_LE(got.width, c.room.width);
            EXPECT_LE(got.height, c.room.height);
        }
    }
}

} // namespace
