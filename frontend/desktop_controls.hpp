#pragma once
// The desktop's hand on the game: what a frame's events asked for (sdl_input.hpp) becomes
// presses of the play screen's controls, through the control layer, as a player's would;
// and after each frame it says whether the pointer is held for mouse look.
//
//     controls.act(world, input.take_requests());
//     session.step(dt);
//     const bool playing = DesktopControls::in_play(world);
//     window.set_pointer_captured(DesktopControls::capture_wanted(world, playing, input.focused()));
//     controls.hand_over(world, input, playing, window.pointer_captured());
//
// Escape presses the pause button, else the shown page's own back button. The secondary
// button holds the scope by moving the zoom slider to its last magnification and back to
// unzoomed on release (with scope_toggle, each press switches), so the zoom changes only
// through the slider, as a finger's would.

#include "engine/store/desktop_settings.hpp"
#include "frontend/sdl_input.hpp"

namespace engine {
class World;
}

namespace frontend {

class DesktopControls {
public:
    void set_settings(const engine::DesktopSettings& settings) noexcept { settings_ = settings; }
    const engine::DesktopSettings& settings() const noexcept { return settings_; }

    // Before the frame: presses what the events asked for.
    void act(engine::World& world, const InputRequests& asked);
    // Whether the view is the player's to turn: the play screen's pause button is there to press.
    static bool in_play(engine::World& world);
    // Whether the pointer should be held: in play, with the window focused and nothing up that
    // is read with the pointer free (a briefing).
    static bool capture_wanted(engine::World& world, bool in_play, bool focused);
    // After the frame: tells the input whether the pointer is held and the engine whether a
    // mouse looks (a touchscreen's finger, the last to look, keeps the pad's ring), and hands
    // the mouse look its settings.
    void hand_over(engine::World& world, SdlInput& input, bool in_play, bool captured) const;

private:
    void scope(engine::World& world, bool down);

    engine::DesktopSettings settings_;
    float last_zoom_ = 0.f;  // the magnification the scope button brings up
    bool scope_held_ = false;
};

} // namespace frontend
