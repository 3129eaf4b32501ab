/*
 * Checks that frames allocate no memory once the world has settled. Each test builds its objects,
 * runs a few rounds so that lists reach their working size, and then counts allocations over 100
 * more. Wake, paint and play counts are checked afterwards, since a world that did nothing would
 * also allocate nothing.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.hpp"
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
    // Loops forever on purpose: the coroutine's state is created once, before counting starts, and
    // each later wake reuses it.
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
        // Read inside the block, so the gtest checks below aren't counted.
        count = counter.count();
    }
    EXPECT_EQ(count, 0u);
    // Period 0 wakes about once a frame. Period 9 x 0.05 = 0.45 s fits three times into 105
    // frames, or 1.75 s.
    EXPECT_GT(waiters[0]->wakes, 90);
    EXPECT_GT(waiters[9]->wakes, 2);
}

struct Painter : Component {
    int painted = 0;
    void on_gui() override { ++painted; }
};

// Showing and hiding a page of nested objects, the overlay pass and a sound played again and
// again (past what the recording keeps): all in storage kept from the first time.
TEST(Allocations, ShowingPagesTheOverlayAndRepeatedSoundsAllocateNothing) {
    World world;
    world.set_overlay_enabled(true);
    GameObject& page = world.create_object("Page");
    for (int i = 0; i < 20; ++i) {
        GameObject& row = world.create_object("Row", &page.transform());
        row.add_component<Ticker>();
        world.create_object("Label", &row.transform()).add_component<Painter>();
    }
    GameObject& menu = world.create_object("Main Menu Buttons");
    GameObject& speaker = world.create_object("Play the first level", &menu.transform());
    auto& click = speaker.add_component<AudioSource>();
    // At about 40 characters the name is too long for the usual small-string storage, so copying
    // it on each play would allocate.
    click.clip = make_tone("sounds/a click with a long resource name", 900, 0.01);
    auto round = [&] {
        page.set_active(false);
        world.step(1.0 / 60.0);
        page.set_active(true);
        click.play();
        world.step(1.0 / 60.0);
    };
    // One uncounted round fills the storage, which is why the totals below are 101. A round steps
    // twice but the page is visible in just one of them, so each label paints once.
    round();
    std::size_t count;
    {
        test_support::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) round();
        count = counter.count();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(world.system<AudioSystem>().recorder()->count("sounds/a click with a long resource name"), 101u);
    EXPECT_EQ(world.find_first<Painter>()->painted, 101);
}

} // namespace
