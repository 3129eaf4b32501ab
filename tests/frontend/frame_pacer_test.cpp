// Frame pacing by absolute deadlines keeps the rate asked for even when every wake-up is
// late; the counter reports whole seconds.

#include <chrono>

#include <gtest/gtest.h>

#include "frontend/frame_pacer.hpp"

namespace {

using steady = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::duration_cast;

steady::duration seconds(double s) { return duration_cast<steady::duration>(duration<double>(s)); }

TEST(FramePacer, LateWakeUpsDoNotAddUp) {
    const steady::time_point t0{};
    frontend::FramePacer<steady> pacer(60, t0);
    steady::time_point now = t0, due{};
    // Every frame takes 5 ms and every sleep overshoots by 1.5 ms.
    for (int frame = 0; frame < 600; ++frame) {
        now += seconds(0.005);
        due = pacer.next_deadline(now);
        now = due + seconds(0.0015);
    }
    // 600 frames end at 10 s (plus the last overshoot), not 600 × (period + overshoot).
    EXPECT_NEAR(duration<double>(due - t0).count(), 10.0, 1e-3);
    const double fps = 600 / duration<double>(now - t0).count();
    EXPECT_GT(fps, 59.99);
}

TEST(FramePacer, AStallStartsTheScheduleAgain) {
    const steady::time_point t0{};
    frontend::FramePacer<steady> pacer(60, t0);
    // Half a second lost (a scene load): no burst of frames to catch up.
    steady::time_point now = t0 + seconds(0.5);
    const steady::time_point due = pacer.next_deadline(now);
    EXPECT_EQ(due, now);
    EXPECT_NEAR(duration<double>(pacer.next_deadline(due) - due).count(), 1.0 / 60, 1e-6);
}

TEST(FramePacer, ZeroIsUnpaced) {
    frontend::FramePacer<steady> pacer(0, steady::time_point{});
    const steady::time_point now = steady::time_point{} + seconds(1.234);
    EXPECT_EQ(pacer.next_deadline(now), now);
    EXPECT_TRUE(pacer.unpaced());
}

TEST(FrameCounter, CountsFramesPerWholeSecond) {
    frontend::FrameCounter counter;
    std::vector<int> lines;
    for (int i = 0; i <= 3 * 60; ++i) {
        int fps = 0;
        if (counter.frame(i / 60.0 + 1e-9, fps)) lines.push_back(fps);
    }
    EXPECT_EQ(lines, (std::vector<int>{60, 60, 60}));
}

} // namespace
