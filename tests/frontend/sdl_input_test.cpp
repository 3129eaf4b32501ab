// SDL events into engine input: the primary button is touch 0 with y flipped to count from
// the bottom, keys keep their names, and Escape asks for the pause.

#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/sdl_input.hpp"

namespace {

using engine::InputEvent;
using engine::Key;

// Coordinates are in window units with y counted from the top, as SDL reports them; the scaling
// and the flip are left to the take call under test.
SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL marks a key press made by holding the key down with a nonzero repeat field, so the flag
// tells a fresh press from a held one.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A fresh vector for each call means the result holds only what this poll handed over, so a second
// drain shows whether the queue was emptied.
std::vector<InputEvent> drain(frontend::SdlInput& input) {
    std::vector<InputEvent> out;
    input.poll(out);
    return out;
}

TEST(SdlInput, PrimaryButtonDragIsTouchZeroFromTheBottom) {
    frontend::SdlInput input;
    // With no button down, motion comes out as a mouse_move; the same kind of event between press
    // and release becomes a touch_move.
    input.take(motion(5, 5), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 20), 1, 1, 720); // not a touch
    input.take(motion(110, 30), 1, 1, 720);
    input.take(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 40), 1, 1, 720);
    const auto events = drain(input);
    // Five events go in and four come out, since the right button adds none. The assert ends the
    // test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEvent::Type::mouse_move);
    EXPECT_EQ(events[1].type, InputEvent::Type::touch_down);
    // Flipped against the height of 720: 720 - 20 = 700.
    EXPECT_EQ(events[1].position, glm::vec2(100, 700));
    EXPECT_EQ(events[2].type, InputEvent::Type::touch_move);
    EXPECT_EQ(events[2].position, glm::vec2(110, 690));
    EXPECT_EQ(events[3].type, InputEvent::Type::touch_up);
    EXPECT_EQ(events[3].position, glm::vec2(120, 680));
    for (const auto& e : events) EXPECT_EQ(e.id, 0);
    EXPECT_TRUE(drain(input).empty());
}

TEST(SdlInput, WindowUnitsScaleToDrawablePixels) {
    frontend::SdlInput input;
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), 2, 2, 1440);
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 1u);
    // Scaling comes before the flip, and the height is in drawable pixels: x is 100 * 2 = 200, y
    // is 1440 - 20 * 2 = 1400.
    EXPECT_EQ(events[0].position, glm::vec2(200, 1400));
}

TEST(SdlInput, LosingFocusCancelsTheTouch) {
    frontend::SdlInput input;
    input.take(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), 1, 1, 10);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.take(focus, 1, 1, 10);
    // The cancel has already ended the touch, so this release must add nothing: the two events are
    // the press and the cancel.
    input.take(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1), 1, 1, 10); // no second end
    const auto events = drain(input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, InputEvent::Type::touch_cancel);
}

TEST(SdlInput, KeysAndThePauseRequest) {
    frontend::SdlInput input;
    input.take(key(SDL_KEYDOWN, SDLK_ESCAPE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_ESCAPE, true), 1, 1, 10); // auto-repeat
    input.take(key(SDL_KEYUP, SDLK_ESCAPE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_SPACE), 1, 1, 10);
    input.take(key(SDL_KEYDOWN, SDLK_PRINTSCREEN), 1, 1, 10); // no engine key
    const auto events = drain(input);
    // Escape down, Escape up and Space down remain; the repeat and the unmapped key leave no
    // event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEvent::Type::key_down);
    EXPECT_EQ(events[0].key, Key::escape);
    EXPECT_EQ(events[1].type, InputEvent::Type::key_up);
    EXPECT_EQ(events[2].key, Key::space);
    // Only the first Escape press counts, not its repeat or release. Reading the count also resets
    // it, so one press cannot pause twice.
    EXPECT_EQ(input.take_pause_requests(), 1);
    EXPECT_EQ(input.take_pause_requests(), 0);
}

TEST(SdlInput, KeyNamesMatchTheEngines) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_a, "a"},         {SDLK_z, "z"},          {SDLK_0, "0"},       {SDLK_9, "9"},
        {SDLK_F1, "f1"},       {SDLK_F12, "f12"},      {SDLK_RETURN, "enter"}, {SDLK_LEFT, "left"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_RCTRL, "right ctrl"}, {SDLK_TAB, "tab"}, {SDLK_SPACE, "space"},
    };
    // Both lookups must land on the same Key, so a spelling that differs between SDL's side and
    // the engine's shows up with its name.
    for (const auto& [sdl, name] : cases) EXPECT_EQ(frontend::key_from_sdl(sdl), engine::key_from_name(name)) << name;
    EXPECT_EQ(frontend::key_from_sdl(SDLK_PRINTSCREEN), Key::unknown);
}

} // namespace
