#pragma once
// SDL events as engine input. The primary mouse button is touch 0 (down, drag, up): dragging
// looks around as a finger does. A quick tap of it that moved no further than a few pixels,
// the secondary button, Space and a controller's right trigger or A button ask to fire; the
// wheel and the shoulder buttons step the zoom; Escape and a controller's Start pause; F11
// toggles full screen. A game controller's sticks look around as a finger in the look area
// would (touch 1), so the game's touch pad sees them as it sees a finger.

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
    int taps = 0;           // quick clicks; they fire unless a control is under them
    glm::vec2 tap_at{0.f};  // the last one, pixels from the bottom
    int zoom_steps = 0; // positive zooms in (towards the slider's top, the strongest zoom)
    bool fullscreen = false;
};

class SdlInput final : public engine::InputSource {
public:
    static constexpr int stick_touch = 1;
    static constexpr float tap_pixels = 6.f;      // a click that moved less than this is a tap
    static constexpr double tap_seconds = 0.25;
    static constexpr float stick_pixels_per_second = 900.f;

    SdlInput();
    // (sx, sy) scale window units to drawable pixels; height flips y to count from the bottom.
    void take(const SDL_Event& e, float sx, float sy, int height);
    // Once per frame after the events: the sticks move their finger by `seconds` worth.
    void update(double seconds, int width, int height);
    void poll(std::vector<engine::InputEvent>& out) override;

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
    std::vector<engine::InputEvent> queue_;
    InputRequests requests_;
    bool touching_ = false;
    glm::vec2 down_at_{0.f};
    float moved_ = 0.f;
    std::uint32_t down_ticks_ = 0;
    double now_ = 0;
    double down_time_ = 0;
    glm::vec2 stick_{0.f}, stick_right_{0.f};
    bool stick_down_ = false, trigger_held_ = false;
    glm::vec2 stick_finger_{0.f};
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
