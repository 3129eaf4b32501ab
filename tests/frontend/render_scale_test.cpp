// The 3D view's resolution: fixed choices hold whatever the frames do; Auto stays at full on a
// machine that keeps time, steps down as far as half when frames run late, and back up when
// they keep time again, trying less and less often where a step up does not hold.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/render_scale.hpp"

namespace {

using engine::RenderScale;
using frontend::RenderScaleChoice;

constexpr double period = 1.0 / 60.0;

// Frames over `seconds`, each as long as `interval` says for the scale it was drawn at; the
// scale of every frame.
std::vector<int> run(RenderScaleChoice& choice, double seconds, const std::function<double(int frame, int percent)>& interval) {
    std::vector<int> scales;
    int percent = choice.percent();
    double t = 0;
    for (int frame = 0; t < seconds; ++frame) {
        const double dt = interval(frame, percent);
        t += dt;
        scales.push_back(percent);
        percent = choice.frame(dt);
    }
    return scales;
}

TEST(RenderScale, FixedChoicesHoldWhateverTheFramesDo) {
    for (auto [choice, percent] : {std::pair{RenderScale::Full, 100}, {RenderScale::ThreeQuarters, 75}, {RenderScale::Half, 50}}) {
        RenderScaleChoice c;
        c.choose(choice);
        for (int scale : run(c, 5, [](int frame, int) { return frame % 2 ? 0.040 : period; })) ASSERT_EQ(scale, percent);
    }
}

TEST(RenderScale, AutoStaysAtFullWhileFramesKeepTime) {
    RenderScaleChoice c;
    c.set_period(period);
    c.choose(RenderScale::Auto);
    // On time within half a millisecond, now and then a scene's load.
    for (int scale : run(c, 30, [](int frame, int) { return frame % 600 == 599 ? 0.6 : period + 0.0005 * (frame % 3 - 1); }))
        ASSERT_EQ(scale, 100);
}

TEST(RenderScale, AutoStepsDownAsFarAsHalfWhileLateAndBackUpWhenOnTime) {
    RenderScaleChoice c;
    c.set_period(period);
    c.choose(RenderScale::Auto);
    // Late at every scale: down to half within a few frames each step, and no further.
    std::vector<int> scales = run(c, 2, [](int, int) { return 0.022; });
    EXPECT_EQ(scales.front(), 100);
    EXPECT_EQ(scales[4], 75);
    EXPECT_EQ(scales[8], 50);
    EXPECT_EQ(scales.back(), 50);
    // On time again: a step back up once three seconds have passed at half, the latest frames
    // on time, then the next three seconds on.
    scales = run(c, 7, [](int, int) { return period; });
    EXPECT_EQ(scales[int(0.5 / period)], 50);
    EXPECT_EQ(scales[int(3.1 / period)], 75);
    EXPECT_EQ(scales[int(6.1 / period)], 100);
    EXPECT_EQ(scales.back(), 100);
    // Down again; a late frame now and then does not hold it there.
    run(c, 1, [](int, int) { return 0.022; });
    ASSERT_EQ(c.percent(), 50);
    scales = run(c, 10, [](int frame, int) { return frame % 100 == 50 ? 0.022 : period; });
    EXPECT_EQ(scales.back(), 100);
}

TEST(RenderScale, AutoTriesFullLessAndLessOftenWhereItRunsLate) {
    RenderScaleChoice c;
    c.set_period(period);
    c.choose(RenderScale::Auto);
    // A busy machine: full resolution is late one frame in three, three quarters keeps time.
    const std::vector<int> scales = run(c, 60, [](int frame, int percent) { return percent == 100 && frame % 3 == 0 ? 0.022 : period; });
    int tries = 0, at_full = 0;
    for (std::size_t i = 1; i < scales.size(); ++i) {
        tries += scales[i] == 100 && scales[i - 1] != 100;
        at_full += scales[i] == 100;
        ASSERT_GE(scales[i], 75) << "three quarters keeps time";
    }
    // Waits of 3, 6, 12 and 24 s at three quarters before each try.
    EXPECT_EQ(tries, 4);
    // Each stretch at full, the first one's too, is over within ten frames.
    EXPECT_LT(at_full, (tries + 1) * 10);
    // Switched to a fixed choice and back, Auto starts from full again.
    c.choose(RenderScale::Half);
    EXPECT_EQ(c.frame(0.05), 50);
    c.choose(RenderScale::Auto);
    EXPECT_EQ(c.percent(), 100);
}

} // namespace
