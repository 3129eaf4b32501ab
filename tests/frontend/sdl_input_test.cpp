// SDL events into engine input: the primary button is touch 0 with y flipped to count from
// the bottom, keys keep their names, and Escape asks for the pause.

#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/sdl_input.hpp"

namespace {

using engine::InputEvent;
using engine::Key;

// The event starts zeroed, so its which field is 0 rather than SDL_TOUCH_MOUSEID and the button
// counts as a real mouse unless a test overwrites that field. x and y are in window units with y
// counted from the top.
SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Sets the position only; xrel and yrel stay zero, so a test of relative motion has to fill in its
// own event.
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Starts from an empty vector, so the result is just what this one poll hands over. Events come
// out in the order they were taken, which lets the tests check them by index.
std::vector<InputEvent> drain(frontend::SdlInput& input) {
    std::vector<InputEvent> out;
    input.poll(out);
    return out;
}

TEST(SdlInput, PrimaryButtonDragIsTouchZeroFromTheBottom) {
    frontend::SdlInput input;
    // With no button down, motion comes out as mouse_move; the same kind of event after the press
    // below becomes touch_move.
    input.take(motion(5, 5), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 20), 1, 1, 720); // not a touch
    input.take(motion(110, 30), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 40), 1, 1, 720);
    const auto events = drain(input);
    // An ASSERT, not an EXPECT: it ends the test on a wrong count, before the indexing below could
    // run past the end.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEvent::Type::mouse_move);
    EXPECT_EQ(events[1].type, InputEvent::Type::touch_down);
    // The height passed to take is 720, so y becomes 720 - 20 = 700.
    EXPECT_EQ(events[1].position, glm::vec2(100, 700));
    EXPECT_EQ(events[2].type, InputEvent::Type::touch_move);
    EXPECT_EQ(events[2].position, glm::vec2(110, 690));
    EXPECT_EQ(events[3].type, InputEvent::Type::touch_up);
    EXPECT_EQ(events[3].position, glm::vec2(120, 680));
    for (const auto& e : events) EXPECT_EQ(e.id, 0);
    // A poll empties the queue, so no event is delivered twice.
    EXPECT_TRUE(drain(input).empty());
}

TEST(SdlInput, WindowUnitsScaleToDrawablePixels) {
    frontend::SdlInput input;
    // The scale applies before the flip, and the height is already in drawable pixels: x is 100 *
    // 2 = 200 and y is 1440 - 20 * 2 = 1400.
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), 2, 2, 1440);
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, glm::vec2(200, 1400));
}

TEST(SdlInput, LosingFocusCancelsTheTouch) {
    frontend::SdlInput input;
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), 1, 1, 10);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.take(focus, 1, 1, 10);
    input.take(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1), 1, 1, 10); // no second end
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, InputEvent::Type::touch_cancel);
}

TEST(SdlInput, KeysAndThePauseRequest) {
    frontend::SdlInput input;
    // One Escape press does two things: it is queued as key_down and it counts as a pause request.
    // The auto-repeat after it does neither.
    input.take(key(SDL_KEYDOWN, SDLK_ESCAPE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_ESCAPE, true), 1, 1, 10); // auto-repeat
    input.take(key(SDL_KEYUP, SDLK_ESCAPE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_SPACE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_PRINTSCREEN), 1, 1, 10); // no engine key
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEvent::Type::key_down);
    EXPECT_EQ(events[0].key, Key::escape);
    EXPECT_EQ(events[1].type, InputEvent::Type::key_up);
    EXPECT_EQ(events[2].key, Key::space);
    // Reading the count also resets it, so one press cannot pause twice.
    EXPECT_EQ(input.take_pause_requests(), 1);
    EXPECT_EQ(input.take_pause_requests(), 0);
}

TEST(SdlInput, KeyNamesMatchTheEngines) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_a, "a"},         {SDLK_z, "z"},          {SDLK_0, "0"},       {SDLK_9, "9"},
        {SDLK_F1, "f1"},       {SDLK_F12, "f12"},      {SDLK_RETURN, "enter"}, {SDLK_LEFT, "left"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_RCTRL, "right ctrl"}, {SDLK_TAB, "tab"}, {SDLK_SPACE, "space"},
    };
    // Goes through the engine's own name lookup, which ties the SDL mapping to the names the
    // engine accepts; the name is printed when a pair differs.
    for (const auto& [sdl, name] : cases) EXPECT_EQ(frontend::key_from_sdl(sdl), engine::key_from_name(name)) << name;
    EXPECT_EQ(frontend::key_from_sdl(SDLK_PRINTSCREEN), Key::unknown);
}


// SDL gives finger positions as fractions of the window from 0 to 1, not in window units like the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, ATouchscreensFingersAreTouchesAndTheMouseSdlMakesOfThemIsDropped) {
    frontend::SdlInput input;
    // The size has to be known before the fingers arrive, since take is given no width. The first
    // finger then lands at x = 0.2 * 1000 = 200 and y = 500 - 0.4 * 500 = 300.
    input.update(0, 1000, 500);
    input.take(finger(SDL_FINGERDOWN, 77, 0.2f, 0.4f), 1, 1, 500);
    SDL_Event made_up = mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 200);
    // SDL marks the mouse events it makes out of touches with this id. Without the check on it,
    // one finger would also press touch 0.
    made_up.button.which = SDL_TOUCH_MOUSEID;
    input.take(made_up, 1, 1, 500);
    input.take(finger(SDL_FINGERDOWN, 78, 0.9f, 0.5f), 1, 1, 500);
    input.take(finger(SDL_FINGERMOTION, 77, 0.3f, 0.4f), 1, 1, 500);
    input.take(finger(SDL_FINGERUP, 77, 0.3f, 0.4f), 1, 1, 500);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.take(focus, 1, 1, 500);
    const auto events = drain(input);
    struct Expected {
        InputEvent::Type type;
        // SDL's finger ids 77 and 78 come out as 100 and 101, apart from the mouse's touch 0.
        int id;
        glm::vec2 at;
    } expected[] = {
        {InputEvent::Type::touch_down, 100, {200, 300}}, {InputEvent::Type::touch_down, 101, {900, 250}},
        {InputEvent::Type::touch_move, 100, {300, 300}}, {InputEvent::Type::touch_up, 100, {300, 300}},
        {InputEvent::Type::touch_cancel, 101, {0, 0}}, // the focus went with the finger still down
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].id, expected[i].id) << i;
        // The position of a cancel is not compared; the zeros in the table only fill the field.
        if (expected[i].type != InputEvent::Type::touch_cancel) {
            EXPECT_EQ(events[i].position, expected[i].at) << i;
        }
    }
    EXPECT_FALSE(input.focused());
}

TEST(SdlInput, WithThePointerHeldMotionIsCountsAndThePrimaryButtonAsksToFire) {
    frontend::SdlInput input;
    input.set_look(true, true);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.xrel = 30;
    // SDL's yrel is negative for upward motion, while touch y grows upward, so -15 counts raise
    // the touch by 15 times the factor.
    move.motion.yrel = -15;
    input.take(move, 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0), 1, 1, 720);
    // The counts taken earlier must outlast this call, which only sets the finger down at x = 384,
    // three tenths of 1280, and y = 360, half of 720.
    input.update(1 / 60.0, 1280, 720); // the look finger goes down in the middle of the look area
    input.update(1 / 60.0, 1280, 720); // and moves by the counts
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 2u) << "no touch 0: the button is not a finger now";
    EXPECT_EQ(events[0].type, InputEvent::Type::touch_down);
    EXPECT_EQ(events[0].id, frontend::SdlInput::look_touch);
    EXPECT_EQ(events[0].position, glm::vec2(384, 360));
    EXPECT_EQ(events[1].type, InputEvent::Type::touch_move);
    EXPECT_FLOAT_EQ(events[1].position.x, 384 + 30 * frontend::SdlInput::look_pixels_per_count);
    EXPECT_FLOAT_EQ(events[1].position.y, 360 + 15 * frontend::SdlInput::look_pixels_per_count);
    // The press and its release together make one request to fire.
    EXPECT_EQ(input.take_requests().fire, 1);
    // The touch_up is queued by this call itself; no further update is needed.
    input.set_look(false, false); // paused: the finger lifts
    const auto lifted = drain(input);
    ASSERT_EQ(lifted.size(), 1u);
    EXPECT_EQ(lifted[0].type, InputEvent::Type::touch_up);
}

} // namespace
