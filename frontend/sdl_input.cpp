#include "frontend/sdl_input.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/slider.hpp"

namespace frontend {

using engine::InputEvent;
using engine::Key;

namespace {
constexpr float dead_zone = 8000.f;
constexpr Sint16 trigger_on = 16000;
} // namespace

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

SdlInput::SdlInput() { queue_.reserve(64); }

void SdlInput::take(const SDL_Event& e, float sx, float sy, int height) {
    auto at = [&](int x, int y) { return glm::vec2(float(x) * sx, float(height) - float(y) * sy); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
            touching_ = true;
            down_at_ = at(e.button.x, e.button.y);
            moved_ = 0;
            down_time_ = now_;
            queue_.push_back(InputEvent::touch_down(0, down_at_));
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            ++requests_.fire;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && touching_) {
            touching_ = false;
            const glm::vec2 p = at(e.button.x, e.button.y);
            moved_ = std::max(moved_, glm::length(p - down_at_));
            queue_.push_back(InputEvent::touch_up(0, p));
            if (moved_ < tap_pixels && now_ - down_time_ <= tap_seconds) {
                ++requests_.taps;
                requests_.tap_at = p;
            }
        }
        break;
    case SDL_MOUSEMOTION:
        // Touch 0 drives the mouse while it is down; hovering only moves the mouse.
        if (touching_) {
            const glm::vec2 p = at(e.motion.x, e.motion.y);
            moved_ = std::max(moved_, glm::length(p - down_at_));
            queue_.push_back(InputEvent::touch_move(0, p));
        } else {
            queue_.push_back(InputEvent::mouse_move(at(e.motion.x, e.motion.y)));
        }
        break;
    case SDL_MOUSEWHEEL: {
        int y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        requests_.zoom_steps += y;
        break;
    }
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
        if (down && k == Key::escape) ++requests_.pause;
        if (down && k == Key::f11) requests_.fullscreen = !requests_.fullscreen;
        if (down && k == Key::space) ++requests_.fire;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = float(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: stick_right_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: stick_right_.y = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const bool held = e.caxis.value > trigger_on;
            if (held && !trigger_held_) ++requests_.fire;
            trigger_held_ = held;
            break;
        }
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: ++requests_.fire; break;
        case SDL_CONTROLLER_BUTTON_START: ++requests_.pause; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: ++requests_.zoom_steps; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: --requests_.zoom_steps; break;
        default: break;
        }
        break;
    default: break;
    }
}

void SdlInput::update(double seconds, int width, int height) {
    now_ += seconds;
    // Either stick looks; the one pushed further wins.
    glm::vec2 s = glm::length(stick_right_) > glm::length(stick_) ? stick_right_ : stick_;
    const bool pushed = glm::length(s) > dead_zone;
    // The finger rests in the middle of the look area (the left part of the screen).
    const glm::vec2 rest{0.3f * float(width), 0.5f * float(height)};
    if (!pushed) {
        if (stick_down_) queue_.push_back(InputEvent::touch_up(stick_touch, stick_finger_));
        stick_down_ = false;
        return;
    }
    if (!stick_down_) {
        stick_down_ = true;
        stick_finger_ = rest;
        queue_.push_back(InputEvent::touch_down(stick_touch, stick_finger_));
        return;
    }
    // Stick y grows downwards; the finger's y grows upwards.
    const glm::vec2 v = glm::vec2(s.x, -s.y) / 32767.f;
    stick_finger_ += v * stick_pixels_per_second * float(seconds);
    // Near the edge of the area the finger lifts and starts again from the middle.
    const glm::vec2 off = stick_finger_ - rest;
    if (std::abs(off.x) > 0.25f * float(width) || std::abs(off.y) > 0.4f * float(height)) {
        queue_.push_back(InputEvent::touch_up(stick_touch, stick_finger_));
        stick_down_ = false;
        return;
    }
    queue_.push_back(InputEvent::touch_move(stick_touch, stick_finger_));
}

void SdlInput::poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

bool press_escape(engine::World& world) {
    return engine::press_shown(world, engine::ControlKind::pause) || engine::press_shown(world, engine::ControlKind::back);
}

bool press_fire(engine::World& world) { return engine::press_shown(world, engine::ControlKind::fire); }

bool step_zoom(engine::World& world, int steps) {
    engine::Slider* s = engine::shown_zoom_slider(world);
    if (!s || steps == 0) return false;
    // Whole steps from the nearest whole value, so a dragged 2.4 goes to 1 or 3; up is the
    // strongest zoom, the slider stops at its ends.
    s->set_value(std::round(s->value()) + float(steps));
    return true;
}

} // namespace frontend
