#pragma once
// SDL events as engine input: the primary mouse button is touch 0 (down, drag, up), keys
// go to Input's keys, and Escape also pauses and resumes through the on-screen buttons.

#include <vector>

#include "engine/input/input_source.hpp"

union SDL_Event;

namespace engine {
class World;
}

namespace frontend {

engine::Key key_from_sdl(int sdl_keycode);

class SdlInput final : public engine::InputSource {
public:
    // (sx, sy) scale window units to drawable pixels; height flips y to count from the bottom.
    void take(const SDL_Event& e, float sx, float sy, int height);
    void poll(std::vector<engine::InputEvent>& out) override;

    // Escape presses since the last call.
    int take_pause_requests() noexcept {
        int n = pause_requests_;
        pause_requests_ = 0;
        return n;
    }

private:
    std::vector<engine::InputEvent> queue_;
    bool touching_ = false;
    int pause_requests_ = 0;
};

// What Escape does: presses "Canvas/GamePlay/PauseButton" when it is on the screen, else
// "Canvas/Pause/Resume" when that is; false when neither is.
bool press_escape(engine::World& world);

} // namespace frontend
