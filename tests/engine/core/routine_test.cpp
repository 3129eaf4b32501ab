/*
 * Tests coroutines that a component starts and the world resumes: what each kind of wait measures,
 * in which frame and order routines wake, and what ends them. start_routine runs the body at once
 * up to its first co_await; after that each world.step resumes the routines whose wait is over.
 * The hosts write to a trace, so the checks compare both the number of steps and the order of
 * entries. A routine belongs to its host and ends when the host is disabled, deactivated or
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace engine;

namespace {

constexpr double frame = 0.1;

struct Host : Component {
    std::vector<std::string> trace;

    Routine waits(double seconds) {
        // Written inside start_routine, before any step.
        trace.push_back("start");
        co_await wait_seconds(seconds);
        trace.push_back("done");
    }
    Routine real_waits(double seconds) {
        co_await wait_real_seconds(seconds);
        trace.push_back("real");
    }
    Routine ticks(int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            trace.push_back("tick" + std::to_string(i));
        }
    }
    Routine inner() {
        co_await next_frame();
        trace.push_back("inner");
    }
    Routine outer() {
        co_await inner();
        trace.push_back("outer");
    }
    Routine faulty() {
        co_await next_frame();
        throw std::runtime_error("broken routine");
    }
    bool flag = false;
    Routine waits_for_flag() {
        co_await wait_until([this] { return flag; });
        trace.push_back("flag");
    }
};

struct Routines : ::testing::Test {
    World world;
    Host& host = world.create_object("host").add_component<Host>();
    // Gives the number of the step in which a one-second wait ended, or -1 if 100 steps were not
    // enough; in that case the routine is left waiting.
    int frames_until_done(double scale) {
        world.time().set_time_scale(scale);
        host.start_routine(host.waits(1.0));
        for (int i = 1; i <= 100; ++i) {
            world.step(frame);
            // back() needs a non-empty trace. The "start" entry written by start_routine ensures
            // that, even when the caller has just cleared it.
            if (host.trace.back() == "done") return i;
        }
        return -1;
    }
};

TEST_F(Routines, ScaledWaitsFollowTheTimeScale) {
    EXPECT_EQ(frames_until_done(1.0), 10);
    host.trace.clear();
    // At half speed a step adds 0.05 s of game time, so one second takes 20 steps.
    EXPECT_EQ(frames_until_done(0.5), 20);
    host.trace.clear();
    EXPECT_EQ(frames_until_done(0.0), -1) << "time scale 0 freezes the wait";
    world.time().set_time_scale(1);
    // The frozen routine is still waiting for its whole second; ten steps at scale 1 finish it.
    for (int i = 0; i < 10; ++i) world.step(frame);
    EXPECT_EQ(host.trace.back(), "done");
}

TEST_F(Routines, RealWaitsIgnoreTheTimeScale) {
    world.time().set_time_scale(0);
    host.start_routine(host.real_waits(0.5));
    for (int i = 0; i < 5; ++i) world.step(frame);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, RunsAtOnceUpToFirstWaitThenOncePerFrame) {
    host.start_routine(host.ticks(3));
    EXPECT_TRUE(host.trace.empty());
    world.step(frame);
    world.step(frame);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"tick0", "tick1"}));
    // After two steps the routine is suspended in its third wait. The third step writes tick2 and
    // runs off the end, which takes the count to 0.
    EXPECT_EQ(world.routines().active_count(), 1u);
    world.step(frame);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheCaller) {
    host.start_routine(host.outer());
    // One step is enough for both: the caller goes on in the frame in which the inner routine
    // ends, not a frame later.
    world.step(frame);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(Routines, ConditionWaitsAreTestedEachFrame) {
    host.start_routine(host.waits_for_flag());
    world.step(frame);
    EXPECT_TRUE(host.trace.empty());
    host.flag = true;
    world.step(frame);
    EXPECT_EQ(host.trace, (std::vector<std::string>{"flag"}));
}

TEST_F(Routines, EndWithHostDeactivationDestructionOrStop) {
    // Each row ends a running routine in another way; the handle is used only by stop_routine.
    struct Case {
        const char* name;
        void (*end)(World&, Host&, RoutineHandle);
    };
    const Case cases[] = {
        {"deactivate", [](World&, Host& h, RoutineHandle) { h.game_object().set_active(false); }},
        {"disable", [](World&, Host& h, RoutineHandle) { h.set_enabled(false); }},
        {"destroy", [](World& w, Host& h, RoutineHandle) { w.destroy(h.game_object()); }},
        {"stop_routine", [](World&, Host& h, RoutineHandle r) { h.stop_routine(r); }},
        {"stop_all", [](World&, Host& h, RoutineHandle) { h.stop_all_routines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& h = world.create_object(c.name).add_component<Host>();
        // A hundred ticks cannot run out within these few steps, so only the row's action can end
        // the routine.
        RoutineHandle r = h.start_routine(h.ticks(100));
        world.step(frame);
        c.end(world, h, r);
        world.step(frame);
        EXPECT_FALSE(world.routines().is_running(r));
        // After the destroy row h refers to an object that is gone, so it must not be touched.
        if (std::string(c.name) != "destroy") {
            // Just tick0, from the step before the end.
            EXPECT_EQ(h.trace.size(), 1u);
            h.game_object().set_active(true);
            // Rows switch off either the object or the component, so both are switched on again
            // before looking for a revived routine.
            h.set_enabled(true);
            world.step(frame);
            EXPECT_EQ(h.trace.size(), 1u) << "a stopped routine stays stopped";
        }
    }
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(Routines, InactiveHostCannotStartAndThrowingRoutineIsLogged) {
    MemoryLogSink sink;
    host.start_routine(host.faulty());
    world.step(frame);
    EXPECT_TRUE(sink.contains("Exception in a routine of Host on host: broken routine"));
    host.set_enabled(false);
    // A refused start gives back a handle that tests false.
    EXPECT_FALSE(host.start_routine(host.ticks(1)));
    EXPECT_TRUE(sink.contains_part("Routine not started"));
}

TEST_F(Routines, RoutineThatDisablesItsOwnHostStopsCleanly) {
    struct SelfStopper : Component {
        int after = 0;
        Routine run() {
            co_await next_frame();
            // The routine is running while it switches off its own host. A coroutine may only be
            // destroyed while suspended, so it still runs on to the next co_await, and must not be
            // resumed from there.
            game_object().set_active(false);
            co_await next_frame();
            ++after;
        }
    };
    auto& s = world.create_object("s").add_component<SelfStopper>();
    s.start_routine(s.run());
    for (int i = 0; i < 3; ++i) world.step(frame);
    EXPECT_EQ(s.after, 0);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

// Routines that wake in the same frame resume in the order they were started, whatever they
// wait on and whichever slot they were given: here C takes the slot A left free, and must still
// come after B.
TEST_F(Routines, SameFrameWakeUpsResumeInStartOrder) {
    struct Named : Component {
        std::vector<std::string>* trace = nullptr;
        bool flag = false;
        // The name is taken by value so that it is copied into the coroutine. A reference would
        // dangle after the first wait, as the caller's temporary string is gone by then.
        Routine after_frame(std::string name) {
            co_await next_frame();
            trace->push_back(name);
        }
        Routine after_seconds(std::string name, double seconds) {
            co_await wait_seconds(seconds);
            trace->push_back(name);
        }
        Routine after_flag(std::string name) {
            co_await wait_until([this] { return flag; });
            trace->push_back(name);
        }
    };
    std::vector<std::string> trace;
    auto& n = world.create_object("n").add_component<Named>();
    n.trace = &trace;

    n.start_routine(n.after_frame("A"));
    n.start_routine(n.after_seconds("B", 0.15));
    world.step(frame); // A ends and frees its slot
    n.start_routine(n.after_seconds("C", 0.05)); // takes A's slot; due in the same frame as B
    // B was started at 0 and is due at 0.15; C was started at 0.1 and is also due at 0.15. Both
    // wake when the clock reaches 0.2, and B goes first.
    world.step(frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"A", "B", "C"}));

    // Timed, next-frame and condition waits that end in the same frame mix by start order too,
    // not by deadline or kind.
    trace.clear();
    // The clock stands at 0.2, so "long" is due at 0.45 and "short" at 0.41. Both wait for the
    // third step, at 0.5.
    n.start_routine(n.after_seconds("long", 0.25));
    n.start_routine(n.after_flag("flag"));
    n.start_routine(n.after_seconds("short", 0.21)); // due before "long", in the same frame
    world.step(frame);
    world.step(frame);
    // Set after two steps, so that the condition first holds in the same step that ends the two
    // timed waits and "next".
    n.flag = true;
    n.start_routine(n.after_frame("next"));
    world.step(frame);
    EXPECT_EQ(trace, (std::vector<std::string>{"long", "flag", "short", "next"}));
}

// The routine phase comes after on_frame in the same frame; a routine started there waits
// for the next one.
TEST_F(Routines, ARoutineStartedInOnFrameResumesInTheNextFrame) {
    struct Starter : Component {
        std::vector<std::uint64_t> frames; // started, resumed
        Routine one_frame() {
            co_await next_frame();
            frames.push_back(world().time().frame_count());
        }
        void on_frame() override {
            // Starts the routine only once; later frames find the first entry and leave.
            if (!frames.empty()) return;
            frames.push_back(world().time().frame_count());
            start_routine(one_frame());
        }
    };
    auto& s = world.create_object("starter").add_component<Starter>();
    for (int i = 0; i < 3; ++i) world.step(frame);
    // Stops the test here if the routine never resumed, as the next line reads both entries.
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[1], s.frames[0] + 1);
}

// Durations from float fields (0.1f is 0.10000000149) end in the frame the 60 Hz clock reaches
// them, one after another from a running clock; routines due in that frame keep start order.
TEST_F(Routines, FloatWaitsEndInTheirFrameAt60Hz) {
    struct Timed : Component {
        std::vector<std::pair<std::string, std::uint64_t>> woke; // name, frame
        // The list is taken by value for the same reason as the name: the loop reads it again
        // after every wait.
        Routine waits(std::string name, std::vector<float> seconds) {
            for (float s : seconds) {
                co_await wait_seconds(s);
                woke.emplace_back(name, world().time().frame_count());
            }
        }
    };
    auto& t = world.create_object("timed").add_component<Timed>();
    const double hz60 = 1.0 / 60.0;
    world.step(hz60); // the waits start from a clock that has run
    const std::uint64_t start = world.time().frame_count();
    t.start_routine(t.waits("chain", {0.1f, 0.2f, 0.25f, 0.5f}));
    t.start_routine(t.waits("first", {0.2f}));
    t.start_routine(t.waits("second", {0.1f, 0.1f}));
    // The chain needs 63 steps, so 70 see it to its end.
    for (int i = 0; i < 70; ++i) world.step(hz60);
    // At 60 Hz, 0.1 s is 6 frames, 0.2 s 12, 0.25 s 15 and 0.5 s 30, so the chain wakes at 6, 18,
    // 33 and 63. At 12 "first" precedes "second" because its routine was started earlier, although
    // both waits end there.
    std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"chain", start + 6}, {"second", start + 6}, {"first", start + 12}, {"second", start + 12},
        {"chain", start + 18}, {"chain", start + 33}, {"chain", start + 63}};
    EXPECT_EQ(t.woke, expected);
}

// A routine stopped while it waits leaves nothing behind that could wake a later routine in
// its slot.
TEST_F(Routines, AStoppedWaitDoesNotWakeTheSlotsNextRoutine) {
    RoutineHandle first = host.start_routine(host.waits(0.15));
    host.stop_routine(first);
    host.start_routine(host.waits(1.0)); // same slot
    for (int i = 0; i < 5; ++i) world.step(frame);
    // Half a second has passed, well beyond the stopped wait's 0.15 s. A leftover wake-up would
    // have added a "done" by now.
    EXPECT_EQ(host.trace, (std::vector<std::string>{"start", "start"}));
    // Eleven steps in all make 1.1 s, past the second routine's own deadline.
    for (int i = 0; i < 6; ++i) world.step(frame);
    EXPECT_EQ(host.trace.back(), "done");
}

} // namespace
