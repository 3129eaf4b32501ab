// Its own program: it replaces the global operator new to count allocations.

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace engine;

TEST(InputAllocations, SteadyFramesWithAFingerDraggingAllocateNothing) {
    World world;
    world.system<UiSystem>();
    Input& input = world.system<Input>();
    GameObject& canvas = world.create_object("Canvas", nullptr, true);
    for (int i = 0; i < 20; ++i) {
        GameObject& b = world.create_object("B", &canvas.transform(), true);
        b.add_component<Image>();
        b.add_component<Button>();
    }
    // The finger stays down from here on, so the later moves belong to a touch that is known and
    // are handled as a drag instead of being dropped with a warning.
    input.inject(InputEvent::touch_down(1, {640, 360}));
    input.inject(InputEvent::key_down(Key::space));
    world.step(1.0 / 60);
    for (int i = 0; i < 10; ++i) { // warm up
        input.inject(InputEvent::touch_move(1, {640.f + float(i), 360}));
        world.step(1.0 / 60);
    }
    // Counting starts after eleven frames have run, which leaves out storage that is set up or
    // grown on first use.
    test_support::AllocationCounter counter;
    for (int i = 0; i < 200; ++i) {
        // x sweeps from 600 to 649 and jumps back, so the touch really moves on each counted
        // frame.
        input.inject(InputEvent::touch_move(1, {600.f + float(i % 50), 300}));
        input.inject(InputEvent::mouse_move({float(i), 2}));
        world.step(1.0 / 60);
        (void)input.axis("Mouse X");
        (void)input.button("Jump");
    }
    EXPECT_EQ(counter.count(), 0u);
}
