#include "frontend/sdl_input.hpp"

#include <SDL.h>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"

namespace frontend {

using engine::InputEvent;
using engine::Key;

Key key_from_sdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::a) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::f1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_TAB: return Key::tab;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LSHIFT: return Key::left_shift;
    case SDLK_RSHIFT: return Key::right_shift;
    case SDLK_LCTRL: return Key::left_ctrl;
    case SDLK_RCTRL: return Key::right_ctrl;
    case SDLK_LALT: return Key::left_alt;
    case SDLK_RALT: return Key::right_alt;
    default: return Key::unknown;
    }
}

void SdlInput::take(const SDL_Event& e, float sx, float sy, int height) {
    auto at = [&](int x, int y) { return glm::vec2(float(x) * sx, float(height) - float(y) * sy); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
            touching_ = true;
            queue_.push_back(InputEvent::touch_down(0, at(e.button.x, e.button.y)));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && touching_) {
            touching_ = false;
            queue_.push_back(InputEvent::touch_up(0, at(e.button.x, e.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        // Touch 0 drives the mouse while it is down; hovering only moves the mouse.
        if (touching_) queue_.push_back(InputEvent::touch_move(0, at(e.motion.x, e.motion.y)));
        else queue_.push_back(InputEvent::mouse_move(at(e.motion.x, e.motion.y)));
        break;
    case SDL_WINDOWEVENT:
        // A release outside the window never arrives: let the touch go with the focus.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && touching_) {
            touching_ = false;
            queue_.push_back(InputEvent::touch_cancel(0));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const Key k = key_from_sdl(e.key.keysym.sym);
        if (k == Key::unknown) break;
        const bool down = e.type == SDL_KEYDOWN;
        queue_.push_back(down ? InputEvent::key_down(k) : InputEvent::key_up(k));
        if (down && k == Key::escape) ++pause_requests_;
        break;
    }
    default: break;
    }
}

void SdlInput::poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

namespace {

bool press_if_shown(engine::World& world, const char* path) {
    engine::GameObject* o = world.find_object(path);
    engine::Button* b = o ? o->get_component<engine::Button>() : nullptr;
    if (!b || !o->active_in_hierarchy()) return false;
    engine::press(*b);
    return true;
}

} // namespace

bool press_escape(engine::World& world) {
    return press_if_shown(world, "Canvas/GamePlay/PauseButton") || press_if_shown(world, "Canvas/Pause/Resume");
}

} // namespace frontend
