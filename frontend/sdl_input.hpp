#pragma once
// SDL events as engine input, the way a desktop holds the rifle.
//
// With the pointer captured (the window holds it while the view is the player's to turn),
// mouse motion turns the view: each count moves a look finger (touch 2) across the look area
// by look_pixels_per_count times the sensitivity, so the game's touch pad and look controller
// keep their rules, zoom slowing included; the primary button asks to fire and never touches.
// Without capture (menus, pause, the briefing, no focus) the primary button is touch 0 (down,
// drag, up) as a finger, and a click fires nothing by itself: a click on a control is the
// control's. While the look is active the arrow keys and W/A/S/D turn the view at a steady rate.
// The secondary button asks for the scope (down and up), the wheel and the shoulder buttons
// step the zoom, M asks for the map, Space, a controller's right trigger and its A button ask
// to fire, Escape and Start to pause (or go back), F11 to switch full screen. A controller's
// sticks look as a finger in the look area would (touch 1). A touchscreen's fingers are
// touches of their own (ids from 100), and the mouse events SDL makes up from them are dropped.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input_source.hpp"

union SDL_Event;

namespace engine {
class World;
}

namespace frontend {

engine::Key key_from_sdl(int sdl_keycode);

// What the window loop acts on, beyond plain touches and keys.
struct InputRequests {
    int pause = 0;
    int fire = 0;
    int zoom_steps = 0; // positive zooms in (towards the slider's top, the strongest zoom)
    int scope_down = 0, scope_up = 0; // the secondary button went down, came up
    int map = 0;
    bool fullscreen = false;
};

class SdlInput final : public engine::InputSource {
public:
    static constexpr int stick_touch = 1;
    static constexpr int look_touch = 2;
    static constexpr int first_finger_touch = 100;
    static constexpr float stick_pixels_per_second = 900.f;
    // The play screen's pad turns the view 1.5 degrees per pixel of drag unzoomed (0.05 x 15,
    // twice over as its smoothing hands the drag on): a count is 0.1 degree at sensitivity 100 %.
    static constexpr float look_pixels_per_count = 1.f / 15.f;
    // The arrow keys: 60 degrees a second unzoomed, slower zoomed as the mouse is.
    static constexpr float key_pixels_per_second = 40.f;

    SdlInput();
    // (sx, sy) scale window units to drawable pixels; height flips y to count from the bottom.
    void take(const SDL_Event& e, float sx, float sy, int height);
    // Once per frame after the events: the sticks and the look finger move by `seconds` worth.
    void update(double seconds, int width, int height);
    void poll(std::vector<engine::InputEvent>& out) override;

    // Whether the view is the player's to turn (the keys turn it) and whether the pointer is
    // held for mouse look; the window sets both after each frame. Leaving the look lifts the
    // look finger; letting the pointer go drops the counts not yet handed on.
    void set_look(bool active, bool captured) noexcept;
    bool captured() const noexcept { return captured_; }
    // Held, and the view last turned by the mouse rather than a touchscreen's finger: what
    // decides whether the look pad shows its ring.
    bool mouse_looks() const noexcept { return captured_ && !finger_last_; }
    bool focused() const noexcept { return focused_; }
    // Sensitivity in percent of the default turn per count; inverted, moving the mouse up looks down.
    void set_mouse_look(int sensitivity_percent, bool invert) noexcept;

    InputRequests take_requests() noexcept {
        InputRequests r = requests_;
        requests_ = {};
        return r;
    }
    // Escape presses since the last call.
    int take_pause_requests() noexcept {
        int n = requests_.pause;
        requests_.pause = 0;
        return n;
    }

    // Controller state as SDL reports it (axes -32768..32767); for tests.
    void set_stick(glm::vec2 axes) noexcept { stick_ = axes; }

private:
    void update_look(double seconds, int width, int height);
    void lift_look();
    int finger_touch(std::int64_t finger, bool create);

    std::vector<engine::InputEvent> queue_;
    InputRequests requests_;
    bool touching_ = false;
    glm::vec2 stick_{0.f}, stick_right_{0.f};
    bool stick_down_ = false, trigger_held_ = false;
    glm::vec2 stick_finger_{0.f};

    bool look_active_ = false, captured_ = false, focused_ = true, finger_last_ = false;
    float look_scale_ = look_pixels_per_count;
    bool invert_ = false;
    glm::vec2 look_counts_{0.f};  // mouse counts not yet handed to the look finger (x right, y down)
    unsigned turn_keys_ = 0;      // held: 1 left, 2 right, 4 up, 8 down
    bool look_down_ = false;
    glm::vec2 look_finger_{0.f};
    int look_still_frames_ = 0, look_settle_frames_ = 0;
    glm::vec2 size_{1280.f, 720.f}; // drawable pixels, for touchscreen fingers
    static constexpr int max_fingers = 10;
    std::int64_t fingers_[max_fingers];
};

// What Escape does: presses the pause button (PauseButtonMarker) when a player could, else the
// shown page's own back button (BackButtonMarker; the pause page's resume is one); false when
// there is neither.
bool press_escape(engine::World& world);
// Presses the fire button (FireButtonMarker) when a player could.
bool press_fire(engine::World& world);
// Moves the zoom slider (ZoomSliderMarker) by whole steps towards its top, the strongest zoom
// (positive), or its bottom, unzoomed (negative), through its value-changed event as a drag
// would; false when it is not on the screen.
bool step_zoom(engine::World& world, int steps);

} // namespace frontend
