#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace engine;

namespace {

constexpr double frame = 0.1;

struct Host : Component {
    std::vector<std::string> trace;

    Routine waits(double seconds) {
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
    int frames_until_done(double scale) {
        world.time().set_time_scale(scale);
        host.start_routine(host.waits(1.0));
        for (int i = 1; i <= 100; ++i) {
            world.step(frame);
            if (host.trace.back() == "done") return i;
        }
        return -1;
    }
};

TEST_F(Routines, ScaledWaitsFollowTheTimeScale) {
    EXPECT_EQ(frames_until_done(1.0), 10);
    host.trace.clear();
    EXPECT_EQ(frames_until_done(0.5), 20);
    host.trace.clear();
    EXPECT_EQ(frames_until_done(0.0), -1) << "time scale 0 freezes the wait";
    world.time().set_time_scale(1);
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
    EXPECT_EQ(world.routines().active_count(), 1u);
    world.step(frame);
    EXPECT_EQ(world.routines().active_count(), 0u);
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheCaller) {
    host.start_routine(host.outer());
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
        RoutineHandle r = h.start_routine(h.ticks(100));
        world.step(frame);
        c.end(world, h, r);
        world.step(frame);
        EXPECT_FALSE(world.routines().is_running(r));
        if (std::string(c.name) != "destroy") {
            EXPECT_EQ(h.trace.size(), 1u);
            h.game_object().set_active(true);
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
    EXPECT_FALSE(host.start_routine(host.ticks(1)));
    EXPECT_TRUE(sink.contains_part("Routine not started"));
}

TEST_F(Routines, RoutineThatDisablesItsOwnHostStopsCleanly) {
    struct SelfStopper : Component {
        int after = 0;
        Routine run() {
            co_await next_frame();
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

} // namespace
