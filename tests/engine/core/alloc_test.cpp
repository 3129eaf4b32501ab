#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace engine;

namespace {

struct Ticker : Component {
    int frames = 0;
    void on_frame() override { ++frames; }
};

struct Waiter : Component {
    int wakes = 0;
    Routine run(double seconds) {
        while (true) {
            co_await wait_seconds(seconds);
            ++wakes;
        }
    }
};

TEST(Allocations, SteadyFramesOfComponentsAndRoutinesAllocateNothing) {
    World world;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = world.create_object("o");
        o.add_component<Ticker>();
        auto& w = o.add_component<Waiter>();
        // Mixed periods: some wake every frame, some rarely.
        w.start_routine(w.run((i % 10) * 0.05));
        waiters.push_back(&w);
    }
    for (int i = 0; i < 5; ++i) world.step(1.0 / 60.0); // settle lists after first runs

    std::size_t count;
    {
        test_support::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) world.step(1.0 / 60.0);
        count = counter.count();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_GT(waiters[0]->wakes, 90);
    EXPECT_GT(waiters[9]->wakes, 2);
}

} // namespace
