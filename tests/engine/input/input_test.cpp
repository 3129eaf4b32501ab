/*
 * Turns queued input events into per-frame state and reads that state back. A scripted source
 * feeds the world's Input, and a step makes the queued events visible as touches, mouse buttons,
 * keys and axes. Phases and down or up edges last for one frame, so the order of scripting,
 * stepping and checking matters throughout. The table of impossible touches goes round the script
 * and injects into a fresh world for each row, while the fixture's log sink still catches the
 * warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;
// NaN fails every ordered comparison, so a range check like x < 0 || x > width would let it
// through. That makes it a useful bad position.
const float nan = std::numeric_limits<float>::quiet_NaN();

struct Inputs : ::testing::Test {
    World world;
    // Members are initialised in the order they are declared, so world has to stand above this
    // reference.
    Input& input = world.system<Input>();
    ScriptedInput script;
    MemoryLogSink log;

    Inputs() { input.add_source(script); }
    void step() { world.step(frame); }
    TouchPhase phase(int index = 0) { return input.touch(index).phase; }
};

TEST_F(Inputs, ATouchGoesThroughItsPhases) {
    script.touch_down(7, {10, 20});
    step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touch(0).id, 7);
    EXPECT_EQ(phase(), TouchPhase::began);
    EXPECT_EQ(input.touch(0).delta, glm::vec2(0));
    script.touch_move(7, {15, 20});
    // Two moves before one step collapse into one: from (10, 20) to (18, 24) gives (8, 4), not the
    // (3, 4) of the last move alone.
    script.touch_move(7, {18, 24});
    step();
    EXPECT_EQ(phase(), TouchPhase::moved);
    EXPECT_EQ(input.touch(0).delta, glm::vec2(8, 4)) << "movement since the last frame";
    // With nothing queued the touch stays listed, but its phase falls back to stationary and its
    // delta to zero.
    step();
    EXPECT_EQ(phase(), TouchPhase::stationary);
    EXPECT_EQ(input.touch(0).delta, glm::vec2(0));
    script.touch_up(7, {18, 24});
    step();
    EXPECT_EQ(phase(), TouchPhase::ended);
    // An ended touch can be read during the frame of its end and leaves the list one step later.
    step();
    EXPECT_EQ(input.touch_count(), 0);
}

TEST_F(Inputs, AQuickTapIsSeenDownThenUp) {
    // Down and up are both queued before the first step. The end is held back a frame, so code
    // that polls once per frame sees both phases.
    script.tap(1, {5, 5});
    step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(phase(), TouchPhase::began);
    step();
    EXPECT_EQ(phase(), TouchPhase::ended);
}

TEST_F(Inputs, TouchesKeepTheOrderTheyBeganInAndTheFirstDrivesTheMouse) {
    script.touch_down(4, {100, 100});
    step();
    EXPECT_TRUE(input.mouse_button_down(0));
    EXPECT_EQ(input.mouse_position(), glm::vec2(100, 100));
    script.touch_down(2, {300, 300});
    script.touch_move(4, {110, 100});
    step();
    ASSERT_EQ(input.touch_count(), 2);
    EXPECT_EQ(input.touch(0).id, 4);
    EXPECT_EQ(input.touch(1).id, 2);
    // The press was an edge of the frame before; the button itself stays held because touch 4, the
    // oldest, is still down.
    EXPECT_FALSE(input.mouse_button_down(0));
    EXPECT_TRUE(input.mouse_button(0));
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 1.f) << "10 pixels times 0.1";
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 0.f);
    script.touch_up(4, {110, 100});
    step();
    EXPECT_TRUE(input.mouse_button_up(0));
    EXPECT_FALSE(input.mouse_button(0)) << "the second touch does not take over";
}

TEST_F(Inputs, ImpossibleTouchesWarnAndNeverCrash) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        const char* warning;
        int touches_after;
    } cases[] = {
        {"end of an unknown touch", {InputEvent::touch_up(9, {1, 1})}, "Input: touch 9 ended but was not down; the event is dropped", 0},
        {"move of an unknown touch", {InputEvent::touch_move(9, {1, 1})}, "Input: touch 9 moved but is not down; the event is dropped", 0},
        {"cancel of an unknown touch", {InputEvent::touch_cancel(9)}, "Input: touch 9 was cancelled but was not down; the event is dropped", 0},
        {"begin at no number", {InputEvent::touch_down(9, {nan, 1})},
         "Input: touch 9 went down at a position that is not a number; the event is dropped", 0},
        {"move to no number", {InputEvent::touch_down(9, {1, 1}), InputEvent::touch_move(9, {1, nan})},
         "Input: touch 9 moved to a position that is not a number; the event is dropped", 1},
        {"mouse button that does not exist", {InputEvent::mouse_down(12)}, "Input: there is no mouse button 12; the event is dropped", 0},
    };
    for (const auto& c : cases) {
        // The move to NaN leaves touch 9 down, so each row gets its own world. The log is shared
        // between rows and has to be cleared instead.
        World w;
        Input& in = w.system<Input>();
        log.clear();
        for (const auto& e : c.events) in.inject(e);
        w.step(frame);
        EXPECT_TRUE(log.contains(c.warning)) << c.what;
        EXPECT_EQ(in.touch_count(), c.touches_after) << c.what;
        // Only the row with the bad move still has a touch here. Its y must still be 1, which
        // shows that the dropped event wrote nothing.
        if (in.touch_count()) {
            EXPECT_EQ(in.touch(0).position, glm::vec2(1, 1)) << c.what;
        }
    }
}

TEST_F(Inputs, ASecondBeginCancelsTheTouchThatWasDownAndStartsAfresh) {
    script.touch_down(3, {10, 10});
    step();
    script.touch_down(3, {50, 50}); // its end got lost
    step();
    EXPECT_TRUE(log.contains("Input: touch 3 went down again while it was down; the old touch is cancelled"));
    // The list holds one entry for id 3, not two: this frame shows the old touch as cancelled, and
    // the new one begins a frame later at (50, 50).
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(phase(), TouchPhase::cancelled);
    step();
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(phase(), TouchPhase::began);
    EXPECT_EQ(input.touch(0).position, glm::vec2(50, 50));
    script.touch_up(3, {nan, 0});
    step();
    EXPECT_EQ(phase(), TouchPhase::cancelled) << "an end at no number cancels";
}

TEST_F(Inputs, MouseButtonsAndKeysWentDownHeldWentUp) {
    script.mouse_down(1);
    script.key_down(Key::space);
    step();
    EXPECT_TRUE(input.mouse_button_down(1));
    EXPECT_TRUE(input.mouse_button(1));
    EXPECT_TRUE(input.key_down(Key::space));
    // Space is bound to the button named Jump, so the same press is seen through the key and
    // through the name.
    EXPECT_TRUE(input.button("Jump"));
    EXPECT_TRUE(input.button_down("Jump"));
    step();
    EXPECT_FALSE(input.mouse_button_down(1));
    EXPECT_TRUE(input.mouse_button(1));
    EXPECT_FALSE(input.key_down(Key::space));
    EXPECT_TRUE(input.key(Key::space));
    script.mouse_up(1);
    script.key_up(Key::space);
    script.key_press(Key::a); // down and up before a frame: held for one frame
    step();
    EXPECT_TRUE(input.mouse_button_up(1));
    EXPECT_FALSE(input.mouse_button(1));
    EXPECT_TRUE(input.key_up(Key::space));
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_TRUE(input.key_down(Key::a));
    // The axis reaches its full -1 in the frame of the press, with no ramp.
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.f);
    step();
    EXPECT_TRUE(input.key_up(Key::a));
    // The mouse starts at (0, 0), so the frame's movement is (40, 20) and the axes read a tenth of
    // it, 4 and 2. The stop at y 40 on the way leaves no trace.
    script.mouse_move({30, 40});
    script.mouse_move({40, 20});
    step();
    EXPECT_EQ(input.mouse_position(), glm::vec2(40, 20));
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 4.f);
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 2.f);
}

TEST_F(Inputs, UnknownAxesWarnOnceAndReadZero) {
    EXPECT_EQ(input.axis("Mouse Z"), 0.f);
    // A wrong name is often polled every frame, so the second request must not log again.
    EXPECT_EQ(input.axis("Mouse Z"), 0.f);
    EXPECT_FALSE(input.button("Fly"));
    EXPECT_EQ(log.count("Input: there is no axis or button named 'Mouse Z'"), 1);
    EXPECT_TRUE(log.contains("Input: there is no axis or button named 'Fly'"));
}

TEST_F(Inputs, KeysHaveTheirUsualNames) {
    EXPECT_EQ(key_from_name("space"), Key::space);
    EXPECT_EQ(key_from_name("Return"), Key::enter);
    EXPECT_EQ(key_from_name("enter"), Key::enter);
    EXPECT_EQ(key_from_name("A"), Key::a);
    EXPECT_EQ(key_from_name("7"), Key::num7);
    EXPECT_EQ(key_from_name("left shift"), Key::left_shift);
    EXPECT_EQ(key_from_name("F12"), Key::f12);
    EXPECT_EQ(key_from_name("hyper"), Key::unknown);
    // Letter case does not matter for lookups: the key written here as escape is found further
    // down as Escape.
    EXPECT_EQ(key_name(Key::escape), "escape");
    script.key_down(Key::escape);
    step();
    EXPECT_TRUE(input.key_down("Escape"));
    EXPECT_FALSE(input.key("hyper"));
    EXPECT_FALSE(input.key("hyper"));
    EXPECT_EQ(log.count("Input: there is no key named 'hyper'"), 1);
}

} // namespace
