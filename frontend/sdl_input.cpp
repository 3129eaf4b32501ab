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
// Measured on the stick's raw length, about a quarter of the full 32767.
constexpr float dead_zone = 8000.f;
constexpr Sint16 trigger_on = 16000;
} // namespace

// Letters, digits and F1 to F12 are mapped by offset, so Key must keep each of these runs in SDL's
// order: SDLK_c is two past SDLK_a and gives Key::a + 2.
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

SdlInput::SdlInput() {
    queue_.reserve(64);
    for (auto& f : fingers_) f = -1;
}

namespace {
unsigned turn_key(Key k) {
    switch (k) {
    case Key::left: case Key::a: return 1;
    case Key::right: case Key::d: return 2;
    case Key::up: case Key::w: return 4;
    case Key::down: case Key::s: return 8;
    default: return 0;
    }
}
} // namespace

int SdlInput::finger_touch(std::int64_t finger, bool create) {
    int free = -1;
    for (int i = 0; i < max_fingers; ++i) {
        if (fingers_[i] == finger) return first_finger_touch + i;
        if (free < 0 && fingers_[i] < 0) free = i;
    }
    if (!create || free < 0) return -1;
    fingers_[free] = finger;
    return first_finger_touch + free;
}

void SdlInput::take(const SDL_Event& e, float sx, float sy, int height) {
    auto at = [&](int x, int y) { return glm::vec2(float(x) * sx, float(height) - float(y) * sy); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // the finger itself comes as a touch
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (captured_) {
                ++requests_.fire;
            } else if (!touching_) {
                touching_ = true;
                queue_.push_back(InputEvent::touch_down(0, at(e.button.x, e.button.y)));
            }
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            ++requests_.scope_down;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT && touching_) {
            touching_ = false;
            queue_.push_back(InputEvent::touch_up(0, at(e.button.x, e.button.y)));
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            ++requests_.scope_up;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (captured_) {
            look_counts_ += glm::vec2(float(e.motion.xrel), float(e.motion.yrel));
            finger_last_ = false;
        } else if (touching_) {
            // Touch 0 drives the mouse while it is down; hovering only moves the mouse.
            queue_.push_back(InputEvent::touch_move(0, at(e.motion.x, e.motion.y)));
        } else {
            queue_.push_back(InputEvent::mouse_move(at(e.motion.x, e.motion.y)));
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int y = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        requests_.zoom_steps += y;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = finger_touch(std::int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        finger_last_ = true;
        // Fingers come in fractions of the window, y from the top.
        const glm::vec2 p{e.tfinger.x * size_.x, size_.y - e.tfinger.y * size_.y};
        if (e.type == SDL_FINGERDOWN) {
            queue_.push_back(InputEvent::touch_down(id, p));
        } else if (e.type == SDL_FINGERMOTION) {
            queue_.push_back(InputEvent::touch_move(id, p));
        } else {
            queue_.push_back(InputEvent::touch_up(id, p));
            fingers_[id - first_finger_touch] = -1;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused_ = false;
            turn_keys_ = 0;
            look_counts_ = glm::vec2(0.f);
            // A release outside the window never arrives: let the touches go with the focus.
            if (touching_) {
                touching_ = false;
                queue_.push_back(InputEvent::touch_cancel(0));
            }
            for (int i = 0; i < max_fingers; ++i)
                if (fingers_[i] >= 0) {
                    queue_.push_back(InputEvent::touch_cancel(first_finger_touch + i));
                    fingers_[i] = -1;
                }
            lift_look();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const Key k = key_from_sdl(e.key.keysym.sym);
        if (k == Key::unknown) break;
        const bool down = e.type == SDL_KEYDOWN;
        queue_.push_back(down ? InputEvent::key_down(k) : InputEvent::key_up(k));
        if (down) turn_keys_ |= turn_key(k);
        else turn_keys_ &= ~turn_key(k);
        if (down && k == Key::escape) ++requests_.pause;
        if (down && k == Key::f11) requests_.fullscreen = !requests_.fullscreen;
        if (down && k == Key::space) ++requests_.fire;
        if (down && k == Key::m) ++requests_.map;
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

void SdlInput::set_look(bool active, bool captured) noexcept {
    look_active_ = active;
    captured_ = captured && active;
    if (!captured_) look_counts_ = glm::vec2(0.f);
    if (!look_active_) lift_look();
}

void SdlInput::set_mouse_look(int sensitivity_percent, bool invert) noexcept {
    look_scale_ = look_pixels_per_count * float(sensitivity_percent) / 100.f;
    invert_ = invert;
}

void SdlInput::lift_look() {
    if (look_down_) queue_.push_back(InputEvent::touch_up(look_touch, look_finger_));
    look_down_ = false;
    look_still_frames_ = look_settle_frames_ = 0;
}

void SdlInput::update_look(double seconds, int width, int height) {
    // How long a still finger stays down (the pad hands on what its smoothing kept back), and how
    // long it holds still before it lifts to start again from the middle.
    constexpr int still_frames_before_lift = 30, settle_frames = 8;
    glm::vec2 keys{0.f};
    if (look_active_) {
        keys.x = float(((turn_keys_ >> 1) & 1) - (turn_keys_ & 1));
        keys.y = float(((turn_keys_ >> 2) & 1) - ((turn_keys_ >> 3) & 1));
    }
    // Counts grow rightwards and downwards; the finger's y grows upwards.
    glm::vec2 move{look_counts_.x * look_scale_, -look_counts_.y * look_scale_ * (invert_ ? -1.f : 1.f)};
    move += keys * key_pixels_per_second * float(seconds);
    const bool moving = move != glm::vec2(0.f);
    if (!look_down_) {
        if (!moving || !look_active_) return;
        // Down in the middle of the look area (the left part of the screen) first; the move
        // follows next frame, so none of it is lost to the touch's start.
        look_down_ = true;
        look_finger_ = {0.3f * float(width), 0.5f * float(height)};
        look_still_frames_ = look_settle_frames_ = 0;
        queue_.push_back(InputEvent::touch_down(look_touch, look_finger_));
        return;
    }
    const glm::vec2 rest{0.3f * float(width), 0.5f * float(height)};
    const glm::vec2 off = look_finger_ + move - rest;
    if (look_settle_frames_ > 0 || std::abs(off.x) > 0.25f * float(width) || std::abs(off.y) > 0.4f * float(height)) {
        // Near the edge of the area: hold still till the pad has taken the whole drag, then
        // lift and start again from the middle; the counts wait.
        if (++look_settle_frames_ >= settle_frames) lift_look();
        return;
    }
    if (!moving) {
        if (++look_still_frames_ >= still_frames_before_lift) lift_look();
        return;
    }
    look_still_frames_ = 0;
    look_finger_ += move;
    look_counts_ = glm::vec2(0.f);
    queue_.push_back(InputEvent::touch_move(look_touch, look_finger_));
}

void SdlInput::update(double seconds, int width, int height) {
    size_ = {float(width), float(height)};
    update_look(seconds, width, height);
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

// Appends to what the caller already has; clearing the queue hands each event over once.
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
