// A kill's picture: the frame drawn, shrunk to 256 pixels across in the window's shape, the
// right way up, in a PNG file; a file that can't be written is said in a line and leaves
// nothing behind. Without a display the tests skip themselves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>
#include <thread>

#include <epoxy/gl.h>

#include "engine/ui/picture_file.hpp"
#include "engine/core/log.hpp"
#include "frontend/kill_pictures.hpp"
#include "frontend/window.hpp"

namespace {

namespace fs = std::filesystem;

// One window for the whole run: a smaller frame is drawn in its lower left corner, which is
// where GL starts a frame of that size.
struct KillPicturesTest : ::testing::Test {
    static inline std::unique_ptr<frontend::Window> window;
    static void SetUpTestSuite() {
        if (frontend::can_open_window()) window = std::make_unique<frontend::Window>("pictures", 1280, 720);
    }
    static void TearDownTestSuite() { window.reset(); }

    fs::path dir = fs::temp_directory_path() / ("brannoch-kill-pictures-" + std::to_string(::getpid()));
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no display";
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Frames go on being drawn (as the window loop does) until every picture is written.
    static void until_written(frontend::KillPictures& pictures, int width, int height) {
        for (int i = 0; i < 500 && pictures.busy() > 0; ++i) {
            pictures.after_draw(width, height);
            pictures.collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// Left half red, right half blue, the top quarter green across.
void draw_test_frame(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    const struct {
        int x, y, w, h;
        float r, g, b;
    } parts[] = {{0, 0, width / 2, height, 1, 0, 0}, {width / 2, 0, width - width / 2, height, 0, 0, 1},
                 {0, height * 3 / 4, width, height - height * 3 / 4, 0, 1, 0}};
    for (const auto& p : parts) {
        glScissor(p.x, p.y, p.w, p.h);
        glClearColor(p.r, p.g, p.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(KillPicturesTest, TheFrameDrawnIsSavedSmallAndTheRightWayUp) {
    const struct {
        int width, height, picture_height;
    } cases[] = {{1280, 720, 144}, {800, 600, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_GE(window->width(), c.width);
        ASSERT_GE(window->height(), c.height);
        frontend::KillPictures pictures;
        const fs::path file = dir / "trophies" / ("kill-" + std::to_string(c.width) + ".png");
        pictures.request(file);
        draw_test_frame(c.width, c.height);
        pictures.after_draw(c.width, c.height);
        // The next frame is something else: the picture is of the one it was asked for.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        until_written(pictures, c.width, c.height);
        ASSERT_EQ(pictures.busy(), 0u);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".partial")));

        const auto picture = engine::load_picture_file(file, "kill", true);
        ASSERT_EQ(picture->width, 256);
        ASSERT_EQ(picture->height, c.picture_height);
        // Rows of the file run from the top.
        const auto at = [&](int x, int y_from_top) {
            const std::size_t i = (std::size_t(y_from_top) * 256 + std::size_t(x)) * 4;
            return std::array<int, 4>{picture->rgba[i], picture->rgba[i + 1], picture->rgba[i + 2], picture->rgba[i + 3]};
        };
        EXPECT_EQ(at(128, 4), (std::array<int, 4>{0, 255, 0, 255})) << "green along the top";
        EXPECT_EQ(at(8, c.picture_height - 4), (std::array<int, 4>{255, 0, 0, 255})) << "red on the left";
        EXPECT_EQ(at(248, c.picture_height - 4), (std::array<int, 4>{0, 0, 255, 255})) << "blue on the right";
    }
}

TEST_F(KillPicturesTest, APictureThatCannotBeWrittenIsSaidAndLeavesNothing) {
    fs::create_directories(dir);
    std::ofstream(dir / "trophies") << "a file where the folder should be";
    const fs::path file = dir / "trophies" / "kill-1.png";
    engine::MemoryLogSink lines;
    frontend::KillPictures pictures;
    pictures.request(file);
    draw_test_frame(800, 600);
    pictures.after_draw(800, 600);
    until_written(pictures, 800, 600);
    EXPECT_EQ(pictures.busy(), 0u);
    EXPECT_TRUE(lines.contains_part("Kill picture " + file.string() + " not saved (cannot make " +
                                    (dir / "trophies").string()));
    EXPECT_TRUE(lines.contains_part("the kill is kept without it"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing left beside it";
}

} // namespace
