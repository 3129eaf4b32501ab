/*
 * Checks value tweens, which hand each interpolated number, vector or colour to a callback instead
 * of writing a property, along with the handle that controls them. The tests log steps, starts and
 * completions in the order they happen, step the world frame by frame and compare that log or a
 * count with the one expected. They pin down timing above all: which frame steps, which completes,
 * and what happens when callbacks stop, start or throw in the middle of an update. The last test
 * covers handles that have no tween or have outlived their world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

using tween::TweenHandle;

namespace {

// Quarter-second frames keep every sum exact, so frame counts are exact too.
struct ValueTweens : ::testing::Test {
    engine::World world;
    engine::GameObject& owner = world.create_object("Owner");
    // Steps, starts and completions share this one list, so comparing it checks their order as
    // well as their values.
    std::vector<std::string> events;

    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Starts a linear tween on the owner that logs each step as text and then "done". A later
    // set_on_complete on the returned handle replaces that "done" action.
    TweenHandle recorded(float from, float to, double seconds) {
        return tween::value(owner, from, to, seconds, [this](float v) { events.push_back(std::to_string(v)); })
            .set_ease(tween::Curve::linear)
            .set_on_complete([this] { events.push_back("done"); });
    }
    // Formats an expected value just as recorded() does, so that the strings can be compared.
    static std::string v(float x) { return std::to_string(x); }
};

TEST_F(ValueTweens, StepsEveryFrameThroughTheFinalValueThenCompletesInThatFrame) {
    TweenHandle h = recorded(0, 1, 1.0);
    bool empty_inside_completion = false;
    // Replaces the completion set by recorded(), so "done" still appears once, and notes that the
    // handle is already inactive while the action runs.
    h.set_on_complete([&] {
        events.push_back("done");
        empty_inside_completion = !h.active();
    });
    frames(3);
    EXPECT_TRUE(h.active());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{v(0.25f), v(0.5f), v(0.75f), v(1), "done"}));
    EXPECT_TRUE(empty_inside_completion);
    EXPECT_FALSE(h.active());
    frames(2);
    // Four steps and one completion; the two extra frames add nothing.
    EXPECT_EQ(events.size(), 5u);
    EXPECT_EQ(world.system<tween::TweenSystem>().count(), 0u);
}

TEST_F(ValueTweens, VectorAndColourValuesInterpolateEveryChannel) {
    glm::vec3 at{};
    engine::Color c;
    tween::value(owner, glm::vec3(0, 2, 4), glm::vec3(4, 2, 0), 1.0, [&](const glm::vec3& x) { at = x; })
        .set_ease(tween::EaseCurve::linear);
    tween::value(owner, engine::Color(1, 1, 1, 1), engine::Color(0, 0.5f, 1, 0), 1.0, [&](engine::Color x) { c = x; })
        .set_ease(tween::EaseCurve::linear);
    frames(2);
    EXPECT_EQ(at, glm::vec3(2, 2, 2));
    // Half-way, green is (1 + 0.5) / 2 = 0.75, blue stays at 1 and alpha has faded to 0.5.
    EXPECT_EQ(c, engine::Color(0.5f, 0.75f, 1, 0.5f));
}

struct RepeatCase {
    const char* name;
    // Applied after the linear ease is set, so a case may also replace the ease.
    std::function<void(TweenHandle&)> set;
    int frames_to_complete; // 0: never completes
    float final_value;      // the last step's value once complete
    float at_frame_5;       // 1.25 passes in; negative when it has ended by then
};

TEST_F(ValueTweens, RepeatStylesCountPassesAndCompleteOnceAfterTheLast) {
    using tween::TweenLoop;
    // A pass takes four frames, so frame 5 is a quarter of the way into the second pass: 0.75 on
    // the way back, 0.25 after a restart. In the last case the way back reads out_quad at 0.75,
    // which is 0.75 * 1.25 = 0.9375; easing the return afresh would give 1 - 0.4375 = 0.5625.
    const RepeatCase cases[] = {
        {"once", [](TweenHandle& h) { h.set_once(); }, 4, 1, -1},
        {"ping-pong 1: out and back", [](TweenHandle& h) { h.set_ping_pong(1); }, 8, 0, 0.75f},
        {"ping-pong 2: two round trips", [](TweenHandle& h) { h.set_ping_pong(2); }, 16, 0, 0.75f},
        {"ping-pong 0 counts as 1", [](TweenHandle& h) { h.set_ping_pong(0); }, 8, 0, 0.75f},
        {"clamp 3: restarts from the start", [](TweenHandle& h) { h.set_clamp(3); }, 12, 1, 0.25f},
        {"repeat 2", [](TweenHandle& h) { h.set_repeat(2); }, 8, 1, 0.25f},
        {"ping-pong endless", [](TweenHandle& h) { h.set_ping_pong(-1); }, 0, 0, 0.75f},
        {"clamp endless", [](TweenHandle& h) { h.set_clamp(-1); }, 0, 0, 0.25f},
        {"TweenLoop none", [](TweenHandle& h) { h.set_loop(TweenLoop::none); }, 4, 1, -1},
        {"TweenLoop loop starts over", [](TweenHandle& h) { h.set_loop(TweenLoop::loop); }, 0, 0, 0.25f},
        {"TweenLoop pingPong", [](TweenHandle& h) { h.set_loop(TweenLoop::pingPong); }, 0, 0, 0.75f},
        {"the pass back replays the ease backwards",
         [](TweenHandle& h) { h.set_ping_pong(1).set_ease(tween::Curve::out_quad); }, 8, 0, 0.9375f},
    };
    for (const auto& c : cases) {
        std::vector<float> steps;
        // The frame counter lives outside the loop so that the completion can record the frame it
        // ran in.
        int completions = 0, completed_at = 0, frame = 0;
        TweenHandle h = tween::value(owner, 0.f, 1.f, 1.0, [&](float x) { steps.push_back(x); })
                            .set_ease(tween::Curve::linear)
                            .set_on_complete([&] {
                                ++completions;
                                completed_at = frame;
                            });
        c.set(h);
        // Runs 100 passes' worth of time, far beyond the longest finite case of 16 frames, so a
        // second completion or a stray step would show up.
        for (frame = 1; frame <= 400; ++frame) world.step(0.25);
        if (c.at_frame_5 >= 0) {
            ASSERT_GE(steps.size(), 5u) << c.name;
            // One step per frame puts frame 5 at index 4.
            EXPECT_FLOAT_EQ(steps[4], c.at_frame_5) << c.name;
        }
        if (c.frames_to_complete == 0) {
            EXPECT_EQ(completions, 0) << c.name;
            EXPECT_TRUE(h.active()) << c.name;
            // An endless tween would go on into the next case and call back into this iteration's
            // steps and counters, which are gone by then.
            h.stop();
        } else {
            EXPECT_EQ(completions, 1) << c.name;
            EXPECT_EQ(completed_at, c.frames_to_complete) << c.name;
            // Every frame up to the completing one steps exactly once, and none after it does.
            EXPECT_EQ(int(steps.size()), c.frames_to_complete) << c.name;
            EXPECT_EQ(steps.back(), c.final_value) << c.name;
        }
    }
}

TEST_F(ValueTweens, TheStartActionRunsWhenTheDelayIsOverBeforeTheFirstStep) {
    recorded(0, 1, 1.0).set_delay(0.5).set_on_start([this] { events.push_back("start"); });
    frames(1);
    EXPECT_TRUE(events.empty());
    // The start action comes first and the step with the start value follows in the same frame.
    // The one-second run is counted from here, so it takes four more frames.
    frames(1); // the delay is over: it starts at its start value
    EXPECT_EQ(events, (std::vector<std::string>{"start", v(0)}));
    frames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"start", v(0), v(0.25f), v(0.5f), v(0.75f), v(1), "done"}));
}

TEST_F(ValueTweens, ACompletionActionReplacesThePreviousOneEvenWhileRunning) {
    TweenHandle h = tween::value(owner, 0.f, 1.f, 1.0);
    h.set_on_complete([this] { events.push_back("first"); }).set_on_complete([this] { events.push_back("second"); });
    frames(2);
    // A copy of the handle refers to the same tween, so setting the action through it replaces
    // "second".
    TweenHandle kept = h; // kept while running, given its completion later
    kept.set_on_complete([this] { events.push_back("later"); });
    frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"later"});
}

TEST_F(ValueTweens, DestroyingTheOwnerEndsItWithoutCompletion) {
    TweenHandle h = recorded(0, 1, 1.0);
    frames(1);
    world.destroy(owner);
    frames(1); // still steps in the frame the destruction is asked for
    EXPECT_FALSE(h.active());
    frames(4);
    EXPECT_EQ(events, (std::vector<std::string>{v(0.25f), v(0.5f)}));
    EXPECT_EQ(world.system<tween::TweenSystem>().count(), 0u);
}

TEST_F(ValueTweens, StoppingThroughTheHandleEndsItWithoutCompletion) {
    TweenHandle now = recorded(0, 1, 1.0);
    // Ten seconds long, so within this test's six frames it can only end by being stopped.
    TweenHandle later = tween::value(owner, 0.f, 1.f, 10.0).set_on_complete([this] { events.push_back("later done"); });
    // Two quarter-second frames use up the half second: the tween is still active after the first
    // and gone after the second.
    later.stop_after(0.5);
    frames(1);
    now.stop();
    EXPECT_FALSE(now.active());
    EXPECT_TRUE(later.active());
    frames(1); // half a second of game time
    EXPECT_FALSE(later.active());
    frames(4);
    EXPECT_EQ(events, std::vector<std::string>{v(0.25f)});
}

TEST_F(ValueTweens, AStepCallbackMayStopItsOwnTween) {
    TweenHandle h;
    int steps = 0;
    bool done = false;
    // The handle is declared before the tween so that the callback can capture it by reference; it
    // is assigned well before the first step runs. The string is owned by the callback, so reading
    // it after the stop shows that the callback was not destroyed while running.
    h = tween::value(owner, 0.f, 1.f, 1.0, [&h, &steps, tag = std::string("kept alive past the call")](float) {
            ++steps;
            h.stop();
            EXPECT_EQ(tag.size(), 24u); // its captures outlive the stop
        }).set_on_complete([&done] { done = true; });
    frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(done);
    EXPECT_FALSE(h.active());
}

// Steps that capture more than two pointers are kept apart from the records; they behave the
// same, survive tweens started while they run, and let go of their captures when they end.
TEST_F(ValueTweens, LargeStepCallbacksStartTweensWhileRunningAndReleaseTheirCapturesAtTheEnd) {
    auto token = std::make_shared<int>(0);
    int steps = 0, calls = 0;
    tween::value(owner, 0.f, 1.f, 0.5, [this, token, &steps, &calls](float) {
        ++steps;
        // Just the first step starts the others; the second would otherwise add 100 more.
        if (calls++ > 0) return;
        for (int i = 0; i < 100; ++i) tween::value(owner, 0.f, 1.f, 0.25, [token, &steps](float) { ++steps; });
    });
    // One reference is held here and one by the stored callback.
    EXPECT_EQ(token.use_count(), 2);
    frames(1);
    EXPECT_EQ(steps, 1);
    // The 100 new callbacks hold one reference each on top of those two. They did not step in the
    // frame that created them, so the step count is still 1.
    EXPECT_EQ(token.use_count(), 102);
    frames(1); // all end: the first at its second step, the others at their first
    EXPECT_EQ(steps, 102);
    // Ended tweens have destroyed their callbacks, leaving just the local reference.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(world.system<tween::TweenSystem>().count(), 0u);
}

TEST_F(ValueTweens, ATimeScaleOfZeroFreezesTweensAndTheirDelays) {
    recorded(0, 1, 1.0);
    TweenHandle delayed = recorded(0, 1, 1.0).set_delay(0.25).set_on_start([this] { events.push_back("start"); });
    world.time().set_time_scale(0);
    frames(10);
    // With no game time passing, not even a step with an unchanged value is reported.
    EXPECT_TRUE(events.empty());
    world.time().set_time_scale(1);
    frames(1);
    // The one live frame moves the first tween to 0.25 and uses up the other's whole delay, so
    // that one starts and steps at 0.
    EXPECT_EQ(events, (std::vector<std::string>{v(0.25f), "start", v(0)}));
    EXPECT_TRUE(delayed.active());
}

TEST_F(ValueTweens, CancelAllStopsTheObjectsTweensOnly) {
    engine::GameObject& other = world.create_object("Other");
    int completions = 0;
    float mine = 0, theirs = 0;
    tween::value(owner, 0.f, 1.f, 1.0, [&](float x) { mine = x; }).set_on_complete([&] { ++completions; });
    tween::value(other, 0.f, 1.f, 1.0, [&](float x) { theirs = x; }).set_on_complete([&] { ++completions; });
    frames(2);
    tween::cancel_all(owner);
    frames(4);
    // No ease was set, so the default out_quad applies: half-way it stands at 0.5 * 1.5 = 0.75.
    EXPECT_FLOAT_EQ(mine, tween::ease(tween::default_curve, 0.5f)); // keeps what it had
    EXPECT_EQ(theirs, 1.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(ValueTweens, ATweenStartedFromACompletionFirstStepsInTheNextFrame) {
    std::vector<std::pair<int, float>> steps;
    int frame = 0;
    tween::value(owner, 0.f, 1.f, 0.25).set_on_complete([&] {
        tween::value(owner, 10.f, 20.f, 0.5, [&](float x) { steps.emplace_back(frame, x); }).set_ease(tween::Curve::linear);
    });
    for (frame = 1; frame <= 4; ++frame) world.step(0.25);
    // The completion runs in frame 1 and the new tween waits for frame 2, where a quarter of its
    // half second brings it to 15.
    EXPECT_EQ(steps, (std::vector<std::pair<int, float>>{{2, 15.f}, {3, 20.f}}));
}

TEST_F(ValueTweens, CallbackErrorsAreLoggedAndPlayGoesOn) {
    engine::MemoryLogSink sink;
    int steps = 0;
    bool done = false;
    tween::value(owner, 0.f, 1.f, 0.5, [&](float) {
        // Counted before the throw, so both failing steps show up in the count; the tween still
        // reaches its completion.
        ++steps;
        throw std::runtime_error("boom");
    }).set_on_complete([&] { done = true; });
    frames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(done);
    // Each failure is logged, with the owner's name and the exception's text.
    EXPECT_EQ(sink.count("tween on 'Owner': step callback failed: boom"), 2);
}

TEST_F(ValueTweens, AStepCallbackOfTheWrongValueTypeIsRefused) {
    engine::MemoryLogSink sink;
    int calls = 0;
    TweenHandle h = tween::value(owner, 0.f, 1.f, 0.5);
    // The float end points fix the tween's value type, so a callback taking a vector is turned
    // down with a log message instead of being called.
    h.set_on_step([&](const glm::vec3&) { ++calls; });
    frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sink.contains("tween on 'Owner': the step callback does not take a float; it is not set"));
}

TEST(TweenHandles, AnEmptyHandleIgnoresEverything) {
    TweenHandle h;
    EXPECT_FALSE(h.active());
    // Each setter has to hand back a usable handle even with no tween behind it, or the chain
    // would break.
    h.set_delay(1).set_ease(tween::TweenEase::easeInExpo).set_ping_pong(2).set_on_complete([] {}).stop();
    {
        // The inner scope destroys the world while the handle lives on, and asking the handle
        // afterwards must report inactive.
        engine::World world;
        h = tween::value(world.create_object("o"), 0.f, 1.f, 1.0);
        EXPECT_TRUE(h.active());
    }
    EXPECT_FALSE(h.active()); // its world is gone
}

} // namespace
