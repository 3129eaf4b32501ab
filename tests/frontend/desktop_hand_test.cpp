// The rifle held with a mouse and keyboard, through the desktop layer on the real level:
// relative mouse motion turns the view by a set amount per count (less when zoomed), firing
// is a deliberate press that a drag never makes, and the pointer is let go on pause.

#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/scenarios/game_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "frontend/desktop_controls.hpp"
#include "frontend/sdl_input.hpp"
#include "engine/ui/ui_system.hpp"
#include "shooting/action_camera.hpp"
#include "shooting/gun.hpp"
#include "shooting/gun_handler.hpp"
#include "shooting/look_controller.hpp"

namespace {

// Drives the desktop controls by feeding made-up SDL events to the input layer and reading the
// result from the game's own objects. The helpers build the events, send passes them to the input,
// and hand_frames runs the loop that turns them into requests, steps the session and decides
// whether the pointer is held. Tests then compare the look controller's target angles, the gun's
// shot count, the zoom slider or the capture state. An event shows its effect only after
// hand_frames has run, and tests that need the pointer held close the briefing first.
constexpr int width = 1280, height = 720;

// Sets only the relative fields, which is what a held pointer reports; motion_to sets only the
// position, for a free pointer.
SDL_Event relative_motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event motion_to(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Presses made with the pointer held leave the position at 0, 0, while those of a free pointer say
// where on the screen they land.
SDL_Event mouse_button(bool down, Uint8 button, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(SDL_Keycode k, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

struct DesktopHand : scenario::Game {
    frontend::SdlInput input;
    frontend::DesktopControls controls;
    bool captured = false;

    // The base set-up comes first because the lines after it use the world. The 30 frames let the
    // level settle with the briefing still up, so every test begins with a free pointer.
    void SetUp() override {
        scenario::Game::SetUp();
        world().system<engine::Input>().add_source(input);
        world().system<engine::UiSystem>().set_screen_size(width, height);
        play_level(1);
        hand_frames(30);
    }
    // The source is taken off while the world still exists, before the base class tears down.
    void TearDown() override {
        world().system<engine::Input>().remove_source(input);
        scenario::Game::TearDown();
    }
    // A frame as the window runs it: the events, what they ask for, the step, the capture.
    void hand_frames(int n) {
        for (int i = 0; i < n; ++i) {
            input.update(1.0 / 60.0, width, height);
            // Requests are taken and acted on before the step, so what an event asks for is part
            // of the same frame's simulation.
            controls.act(world(), input.take_requests());
            session->step();
            // Asked after the step, so a pause, a resume or the end of the level in this frame
            // already counts when the capture is decided. hand_over then passes on that decision,
            // not the previous frame's.
            const bool playing = frontend::DesktopControls::in_play(world());
            captured = frontend::DesktopControls::capture_wanted(world(), playing, input.focused());
            controls.hand_over(world(), input, playing, captured);
        }
    }
    void send(const SDL_Event& e) { input.take(e, 1, 1, height); }
    // Hides the shown markers one at a time until none is left, then runs two frames so the
    // capture follows. With nothing shown it only runs the frames, so calling it again does no
    // harm.
    void read_the_briefing() {
        while (engine::PointerFreeMarker* m = engine::PointerFreeMarker::shown_in(world())) m->game_object().set_active(false);
        hand_frames(2);
    }
    // Like the two accessors below, this dereferences what it finds without a check, so it may be
    // called only once the level is loaded.
    shooting::LookController& look() { return *world().find_first<shooting::LookController>(); }
    shooting::Gun& gun() { return *world().find_first<shooting::GunHandler>()->current_gun(); }
    engine::Slider& slider() { return *engine::shown_zoom_slider(world()); }
    // Degrees turned by `counts` of mouse motion to the right, once the pad and the look
    // controller have taken all of it.
    float yaw_per_count(int counts) {
        // The difference is taken from the target angle before the motion, so turns made by
        // earlier cases do not count.
        const float before = look().target_yaw();
        send(relative_motion(counts, 0));
        hand_frames(40);
        return (look().target_yaw() - before) / float(counts);
    }
};

TEST_F(DesktopHand, EachMouseCountTurnsTheViewBySettingsAndZoom) {
    read_the_briefing();
    ASSERT_TRUE(captured) << "in play the pointer is held";
    ASSERT_TRUE(world().system<engine::Input>().pointer_captured());
    struct Case {
        float zoom;        // the slider's value: -1 unzoomed, then the gun's magnifications
        int sensitivity;   // percent
        bool invert;
    } cases[] = {{-1, 100, false}, {-1, 250, false}, {1, 100, false}, {1, 100, true}, {-1, 100, true}};
    // Filled by the first case, which is unzoomed at 100 % and not inverted. The zoomed cases are
    // compared with it, so that case has to stay ahead of them.
    float unzoomed = 0;
    for (const Case& c : cases) {
        engine::DesktopSettings s;
        s.look_sensitivity_percent = c.sensitivity;
        s.invert_look = c.invert;
        controls.set_settings(s);
        ASSERT_TRUE(engine::slide_zoom_to(world(), c.zoom));
        hand_frames(150); // the scope's field of view eases to its magnification
        // Read after the 150 frames, when the zoom has finished easing; an earlier value would not
        // match the rate measured below.
        const float multiplier = look().horizontal_multiplier;
        if (c.zoom < 0) {
            EXPECT_FLOAT_EQ(multiplier, 1.f);
        } else {
            EXPECT_LT(multiplier, 0.5f) << "zoomed, a count turns the view less";
        }
        // Degrees for each count: at 100 % unzoomed 0.1, so 60 counts turn 6 degrees; at 250 % it
        // is 0.25, so they turn 15. The same 3 % margin is allowed at either rate.
        const float expected = 0.1f * float(c.sensitivity) / 100.f * multiplier;
        const float turned = yaw_per_count(60);
        EXPECT_NEAR(turned, expected, expected * 0.03f) << "zoom " << c.zoom << " at " << c.sensitivity << " %";
        if (c.zoom < 0 && c.sensitivity == 100 && !c.invert) unzoomed = turned;
        if (c.zoom >= 0) {
            EXPECT_LT(turned, unzoomed * 0.5f);
        }
        // The mouse moved away from the player: up, unless inverted.
        const float pitch = look().target_pitch();
        // SDL's y grows downwards, so a negative yrel is the mouse moving away.
        send(relative_motion(0, -30));
        hand_frames(40);
        // Comparing two truth values covers both directions in one line: the pitch must rise when
        // not inverted and must not rise when inverted.
        EXPECT_EQ(look().target_pitch() > pitch, !c.invert) << "zoom " << c.zoom << (c.invert ? " inverted" : "");
        // Up and down at the rate of left and right.
        const float pitched = std::abs(look().target_pitch() - pitch) / 30.f;
        // The vertical multiplier is used here, as the horizontal one was for yaw; the sign is
        // dropped above because an inverted look pitches the other way.
        const float expected_pitch = 0.1f * float(c.sensitivity) / 100.f * look().vertical_multiplier;
        EXPECT_NEAR(pitched, expected_pitch, expected_pitch * 0.03f) << "zoom " << c.zoom << " at " << c.sensitivity << " %";
        // Takes the pitch back to where this case began, so the cases do not add up and tilt the
        // view further each time.
        send(relative_motion(0, 30));
        hand_frames(40);
    }
}

TEST_F(DesktopHand, OnlyADeliberatePressFiresAndNoDragDoes) {
    struct Case {
        const char* what;
        bool briefing_read; // before it is, the pointer is free and the mouse is a finger
        // A plain function pointer, so the lambdas can capture nothing and get the fixture as
        // their argument.
        void (*act)(DesktopHand&);
        int shots;
        // Checked only when true; a case that leaves it false says nothing about whether the view
        // moved.
        bool turns = false;
    } cases[] = {
        {"a 3-pixel correction of a free pointer", false,
         [](DesktopHand& t) {
             t.send(mouse_button(true, SDL_BUTTON_LEFT, 400, 300));
             t.send(motion_to(403, 300));
             t.send(mouse_button(false, SDL_BUTTON_LEFT, 403, 300));
         },
         0},
        {"a quick click on the world with a free pointer", false,
         [](DesktopHand& t) {
             // Press and release both arrive before a frame runs, the shortest click there can be.
             t.send(mouse_button(true, SDL_BUTTON_LEFT, 400, 300));
             t.send(mouse_button(false, SDL_BUTTON_LEFT, 400, 300));
         },
         0},
        {"a long drag of a free pointer", false,
         [](DesktopHand& t) {
             t.send(mouse_button(true, SDL_BUTTON_LEFT, 400, 300));
             // Eight moves of 10 pixels, from 410 to 480, with a frame after each, so the drag is
             // spread over time as a hand would make it and not seen as one jump.
             for (int x = 410; x <= 480; x += 10) {
                 t.send(motion_to(x, 300));
                 t.hand_frames(1);
             }
             t.send(mouse_button(false, SDL_BUTTON_LEFT, 480, 300));
         },
         0, true},
        {"mouse look with the pointer held", true, [](DesktopHand& t) { t.send(relative_motion(200, 40)); }, 0, true},
        {"the left button with the pointer held", true,
         [](DesktopHand& t) {
             t.send(mouse_button(true, SDL_BUTTON_LEFT));
             t.send(mouse_button(false, SDL_BUTTON_LEFT));
         },
         1},
        {"Space", true, [](DesktopHand& t) { t.send(key(SDLK_SPACE)); t.send(key(SDLK_SPACE, false)); }, 1},
    };
    for (const Case& c : cases) {
        // The briefing is not shown again once closed, so the cases with a free pointer must come
        // first in the table; the assertion below catches a wrong order.
        if (c.briefing_read) read_the_briefing();
        ASSERT_EQ(captured, c.briefing_read) << c.what;
        hand_frames(60); // the gun is ready again
        // Shots are counted as a difference, since the gun's total carries over from case to case.
        const int before = gun().shots_fired();
        const float yaw = look().target_yaw();
        c.act(*this);
        hand_frames(30);
        EXPECT_EQ(gun().shots_fired() - before, c.shots) << c.what;
        if (c.turns) {
            EXPECT_GT(look().target_yaw() - yaw, 5.f) << c.what << " turns the view";
        }
    }
}

TEST_F(DesktopHand, ThePointerIsLetGoOnPauseAndHeldAgainOnResume) {
    read_the_briefing();
    ASSERT_TRUE(captured);
    send(key(SDLK_ESCAPE));
    hand_frames(10);
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::PAUSE);
    EXPECT_FALSE(captured);
    // The decision kept by the fixture, the SDL layer's state and the engine's input system are
    // checked separately, as hand_over has to bring all three into line.
    EXPECT_FALSE(input.captured());
    EXPECT_FALSE(world().system<engine::Input>().pointer_captured());
    // Free, the mouse moves a pointer over the pause page: nothing turns.
    const float yaw = look().target_yaw();
    // The same kind of event that turns the view in play; here the yaw must stay where it was.
    send(relative_motion(300, 0));
    hand_frames(20);
    EXPECT_FLOAT_EQ(look().target_yaw(), yaw);
    send(key(SDLK_ESCAPE));
    hand_frames(10);
    EXPECT_EQ(current_screen(), game::SCREEN_NAME::GAME_PLAY);
    EXPECT_TRUE(captured);
}

TEST_F(DesktopHand, TheRightButtonHoldsTheScopeAtTheLastMagnificationOrTogglesIt) {
    read_the_briefing();
    // The slider's lowest value stands for no zoom, and the magnifications are reached by steps
    // above it.
    const float unzoomed = slider().min_value();
    ASSERT_TRUE(engine::slide_zoom_to(world(), unzoomed + 2)); // the wheel took it two steps up
    hand_frames(2);
    // The frames on either side of this slide let the higher value be seen before it is left; that
    // value is what the right button must bring back.
    engine::slide_zoom_to(world(), unzoomed);
    hand_frames(2);
    send(mouse_button(true, SDL_BUTTON_RIGHT));
    hand_frames(5);
    EXPECT_FLOAT_EQ(slider().value(), unzoomed + 2) << "held: the last magnification";
    EXPECT_TRUE(gun().zooming());
    send(mouse_button(false, SDL_BUTTON_RIGHT));
    hand_frames(5);
    EXPECT_FLOAT_EQ(slider().value(), unzoomed) << "let go: unzoomed";

    engine::DesktopSettings s;
    s.scope_toggle = true;
    controls.set_settings(s);
    // The first click goes to the remembered magnification and the second back to none. The
    // release comes before the frames run, so a scope that were still only held would not stay up.
    for (float expected : {unzoomed + 2, unzoomed}) {
        send(mouse_button(true, SDL_BUTTON_RIGHT));
        send(mouse_button(false, SDL_BUTTON_RIGHT));
        hand_frames(5);
        EXPECT_FLOAT_EQ(slider().value(), expected) << "each press switches";
    }
}

TEST_F(DesktopHand, TheArrowKeysTurnTheViewSteadily) {
    read_the_briefing();
    const float yaw = look().target_yaw(), pitch = look().target_pitch();
    send(key(SDLK_RIGHT));
    send(key(SDLK_w));
    hand_frames(60);
    // Both keys are let go before measuring, or the turn would go on through the 40 frames that
    // let the view catch up. One second held at 60 degrees a second gives 60 on each axis.
    send(key(SDLK_RIGHT, false));
    send(key(SDLK_w, false));
    hand_frames(40);
    // 60 degrees a second unzoomed, as the layer's rate says.
    EXPECT_NEAR(look().target_yaw() - yaw, 60.f, 3.f);
    EXPECT_NEAR(look().target_pitch() - pitch, 60.f, 3.f);
}


TEST_F(DesktopHand, MShowsAndHidesTheMapWithThePointerStillHeld) {
    read_the_briefing();
    const std::string map = "Canvas/GamePlay/MiniMapView/Panel";
    // The map's starting state is not assumed: the first press must give its opposite and the
    // second must restore it.
    const bool before = engine::shown(world(), map);
    for (bool expected : {!before, before}) {
        send(key(SDLK_m));
        send(key(SDLK_m, false));
        hand_frames(3);
        EXPECT_EQ(engine::shown(world(), map), expected);
        EXPECT_TRUE(captured) << "the map is looked at while aiming";
    }
}


TEST_F(DesktopHand, ThePointerStaysHeldWhileTheBulletCameraHasTheView) {
    read_the_briefing();
    auto& action = *world().find_first<shooting::ActionCamera>();
    const glm::vec3 eye = action.transform().position();
    action.watch(eye + glm::vec3(0, 0, 20), eye + glm::vec3(3, 2, 0), 2.0);
    // One frame at a time, because a capture lost for a single frame would be missed by looking
    // only at the end. The camera is also checked each time, so the test cannot pass on frames
    // after it has finished.
    for (int i = 0; i < 60; ++i) {
        hand_frames(1);
        ASSERT_TRUE(action.in_action());
        ASSERT_TRUE(captured) << "frame " << i << ": the pointer does not flicker in and out";
    }
}


SDL_Event focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

TEST_F(DesktopHand, ThePointerIsLetGoWithTheFocusAndOnTheResults) {
    EXPECT_FALSE(captured) << "free while the briefing is read";
    read_the_briefing();
    ASSERT_TRUE(captured);
    send(focus(false));
    hand_frames(2);
    EXPECT_FALSE(captured) << "another window has the focus";
    send(focus(true));
    hand_frames(2);
    EXPECT_TRUE(captured);
    kill_all();
    ASSERT_TRUE(run_until([&] { return current_screen() == game::SCREEN_NAME::LEVEL_COMPLETE; }, 5));
    // The captured flag changes only in hand_frames, so it is still the old value when the results
    // appear until these frames run.
    hand_frames(2);
    EXPECT_FALSE(captured) << "the results are read with the pointer free";
}

TEST_F(DesktopHand, ATouchscreensFingerLooksThroughThePadAndKeepsItsRing) {
    read_the_briefing();
    ASSERT_TRUE(captured);
    const float yaw = look().target_yaw();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 5;
    // SDL gives finger positions as fractions of the window, so 0.3 is pixel 384 of 1280 and each
    // 0.01 step below is 12.8 pixels.
    f.tfinger.x = 0.3f;
    f.tfinger.y = 0.5f;
    send(f);
    hand_frames(1);
    for (float x = 0.31f; x <= 0.35f; x += 0.01f) {
        f.type = SDL_FINGERMOTION;
        f.tfinger.x = x;
        send(f);
        hand_frames(1);
    }
    f.type = SDL_FINGERUP;
    send(f);
    hand_frames(30);
    EXPECT_GT(look().target_yaw() - yaw, 5.f) << "the finger turned the view as on a phone";
    EXPECT_FALSE(world().system<engine::Input>().pointer_captured()) << "a finger looked last: the ring shows";
    // A small motion is enough: it is there to make the mouse the last device that looked, not to
    // turn the view.
    send(relative_motion(10, 0));
    hand_frames(2);
    EXPECT_TRUE(world().system<engine::Input>().pointer_captured()) << "the mouse looks again";
}

} // namespace
