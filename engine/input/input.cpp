/*
 * Turns raw input events into a state that stands still for the whole frame. before_frame first
 * ages last frame's state, then queues new events behind those held back and feeds them one by one
 * to apply, which changes the touches, mouse and key flags that the query methods read. When an
 * event would hide something this frame should show, apply refuses it, and it waits with all later
 * events for the next frame. The first touch also works mouse button 0 through the same press and
 * release functions as a real mouse.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
// NaN or infinity must not get in: positions are added into running deltas, and later differences
// would be spoiled too.
bool finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
std::string touch_text(int id) { return "Input: touch " + std::to_string(id); }
} // namespace

Input::Input(World& world) : world_(world) {
    touches_.reserve(16);
    pending_.reserve(64);
    injected_.reserve(16);
}

Input& input() { return World::current().system<Input>(); }

// Sources are held by pointer and not owned, so one must be removed before it dies. They are
// polled in the order added; a second add of the same source is ignored, or its events would be
// taken twice.
void Input::add_source(InputSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

// Events already polled from the source stay queued.
void Input::remove_source(InputSource& source) { std::erase(sources_, &source); }

void Input::inject(const InputEvent& e) { injected_.push_back(e); }

// Counts up from 1000 and skips ids in use. With touch 1000 live it returns 1001, and the next
// call starts at 1002, so two calls give different ids even if the first is never used.
int Input::free_touch_id() {
    auto used = [this](int id) {
        // Only touch events count, since in mouse events the same field holds the button number.
        auto uses = [id](const InputEvent& e) {
            return e.id == id && (e.type == InputEvent::Type::touch_down || e.type == InputEvent::Type::touch_move ||
                                  e.type == InputEvent::Type::touch_up || e.type == InputEvent::Type::touch_cancel);
        };
        return find_touch(id) || std::any_of(pending_.begin(), pending_.end(), uses) ||
               std::any_of(injected_.begin(), injected_.end(), uses);
    };
    while (used(next_free_id_)) ++next_free_id_;
    return next_free_id_++;
}

// The reference points into touches_, which before_frame erases from and adds to, so don't keep it
// across frames.
const Touch& Input::touch(int index) const {
    if (index < 0 || index >= int(touches_.size()))
        throw std::out_of_range("no touch " + std::to_string(index) + " (there are " + std::to_string(touches_.size()) + ")");
    return touches_[std::size_t(index)];
}

const Touch* Input::find_touch(int id) const {
    for (const auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

bool Input::mouse_button(int b) const { return b >= 0 && b < int(mouse_.size()) && (mouse_[std::size_t(b)] & held); }
bool Input::mouse_button_down(int b) const { return b >= 0 && b < int(mouse_.size()) && (mouse_[std::size_t(b)] & went_down); }
bool Input::mouse_button_up(int b) const { return b >= 0 && b < int(mouse_.size()) && (mouse_[std::size_t(b)] & went_up); }
bool Input::key(Key k) const { return keys_[std::size_t(k)] & held; }
bool Input::key_down(Key k) const { return keys_[std::size_t(k)] & went_down; }
bool Input::key_up(Key k) const { return keys_[std::size_t(k)] & went_up; }

// warned_ is shared with warn_once, so a name already reported as a key is not reported again as
// an axis or button.
Key Input::named_key(std::string_view name) {
    Key k = key_from_name(name);
    if (k == Key::unknown && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        log::warning("Input: there is no key named '" + std::string(name) + "'");
    }
    return k;
}

bool Input::key(std::string_view name) { return key(named_key(name)); }
bool Input::key_down(std::string_view name) { return key_down(named_key(name)); }
bool Input::key_up(std::string_view name) { return key_up(named_key(name)); }

void Input::warn_once(std::string_view name) {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    log::warning("Input: there is no axis or button named '" + std::string(name) + "'");
}

// Opposite keys cancel and doubled ones don't add up: right with A gives 1 - 1 = 0, right with D
// gives 1. A mouse movement of 30 pixels at sensitivity 0.1 gives 3.
float Input::axis(std::string_view name) {
    auto either = [this](Key a, Key b) { return key(a) || key(b) ? 1.f : 0.f; };
    if (name == "Mouse X") return mouse_delta_.x * mouse_sensitivity_;
    if (name == "Mouse Y") return mouse_delta_.y * mouse_sensitivity_;
    if (name == "Horizontal") return either(Key::right, Key::d) - either(Key::left, Key::a);
    if (name == "Vertical") return either(Key::up, Key::w) - either(Key::down, Key::s);
    warn_once(name);
    return 0.f;
}

bool Input::button(std::string_view name) {
    if (name == "Jump") return key(Key::space);
    if (name == "Fire1") return mouse_button(0) || key(Key::left_ctrl);
    warn_once(name);
    return false;
}

bool Input::button_down(std::string_view name) {
    if (name == "Jump") return key_down(Key::space);
    if (name == "Fire1") return mouse_button_down(0) || key_down(Key::left_ctrl);
    warn_once(name);
    return false;
}

// Each input's edge counts by itself: letting go of left ctrl while the mouse button is held makes
// both button_up and button true for "Fire1".
bool Input::button_up(std::string_view name) {
    if (name == "Jump") return key_up(Key::space);
    if (name == "Fire1") return mouse_button_up(0) || key_up(Key::left_ctrl);
    warn_once(name);
    return false;
}

void Input::before_frame() {
    // What ended last frame goes; the rest stands still until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta = glm::vec2(0);
    }
    // Drops the edge bits and keeps held: a fresh press (1 + 2 = 3) becomes 1, a release (4)
    // becomes 0.
    for (auto& m : mouse_) m &= held;
    for (auto& k : keys_) k &= held;
    mouse_delta_ = glm::vec2(0);

    // Events held back last frame come first, then the sources', then injected ones.
    const std::size_t held_back = pending_.size();
    for (InputSource* s : sources_) s->poll(pending_);
    pending_.insert(pending_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    if (recorder_) {
        const std::uint64_t frame = world_.time().frame_count();
        // Starts after the held-back events, which were recorded in the frame they arrived;
        // recording them again would double them in a replay.
        for (std::size_t i = held_back; i < pending_.size(); ++i) recorder_(recorder_context_, frame, pending_[i]);
    }
    // Stops at the first refusal so that order is kept. Down, up, down of one key in a single
    // batch shows as down in this frame, up in the next and down in the third.
    std::size_t used = 0;
    while (used < pending_.size() && apply(pending_[used])) ++used;
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
}

// False means "try again next frame". A press of a button already held is consumed without a
// second went_down. The index must be valid; apply checks it.
bool Input::press_mouse(int b) {
    auto& m = mouse_[std::size_t(b)];
    if (m & went_up) return false;
    if (!(m & held)) m = held | went_down;
    return true;
}

bool Input::release_mouse(int b) {
    auto& m = mouse_[std::size_t(b)];
    if (m & went_down) return false;
    if (m & held) m = went_up;
    return true;
}

// True means the event is finished with, whether applied or dropped; false keeps it at the head of
// the queue.
bool Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    auto find = [this](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.id == id) return &t;
        return nullptr;
    };
    auto over = [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled; };
    // Only the primary touch lets go of the mouse. Another finger already down does not take over;
    // the role waits for a new touch_down.
    auto release_primary = [this](const Touch& t) {
        if (t.id != primary_touch_) return;
        primary_touch_ = -1;
        release_mouse(0);
    };

    switch (e.type) {
    case T::touch_down: {
        if (!finite(e.position)) {
            log::warning(touch_text(e.id) + " went down at a position that is not a number; the event is dropped");
            return true;
        }
        if (Touch* t = find(e.id)) {
            if (over(*t)) return false; // it ended this frame: down again in the next
            log::warning(touch_text(e.id) + " went down again while it was down; the old touch is cancelled");
            t->phase = TouchPhase::cancelled;
            release_primary(*t);
            return false;
        }
        // A touch takes the mouse only if no other touch has it and button 0 isn't already held.
        const bool drive = touches_drive_mouse_ && primary_touch_ < 0 && !(mouse_[0] & held);
        // Refused before the touch is added, so that the touch and its mouse press begin in the
        // same frame.
        if (drive && (mouse_[0] & went_up)) return false; // the mouse button went up this frame
        touches_.push_back(Touch{e.id, TouchPhase::began, e.position, glm::vec2(0), e.position});
        if (drive) {
            primary_touch_ = e.id;
            // The position jumps without adding to mouse_delta_, so a new touch far from the last
            // one doesn't read as a large movement.
            mouse_position_ = e.position;
            press_mouse(0);
        }
        return true;
    }
    case T::touch_move: {
        Touch* t = find(e.id);
        if (!t || over(*t)) {
            log::warning(touch_text(e.id) + " moved but is not down; the event is dropped");
            return true;
        }
        if (!finite(e.position)) {
            log::warning(touch_text(e.id) + " moved to a position that is not a number; the event is dropped");
            return true;
        }
        // Several moves in one frame add up: from x 100 to 110, then to 105, gives 10 - 5 = 5.
        t->delta += e.position - t->position;
        t->position = e.position;
        // A touch that began this frame stays began even if it moves, so its start isn't missed.
        // One that returns to where it started the frame counts as stationary.
        if (t->phase != TouchPhase::began) t->phase = t->delta != glm::vec2(0) ? TouchPhase::moved : TouchPhase::stationary;
        if (t->id == primary_touch_) {
            // Measured from the mouse's own position, which a real mouse_move may have shifted
            // since the touch last moved.
            mouse_delta_ += e.position - mouse_position_;
            mouse_position_ = e.position;
        }
        return true;
    }
    case T::touch_up:
    case T::touch_cancel: {
        Touch* t = find(e.id);
        if (!t || over(*t)) {
            log::warning(touch_text(e.id) + (e.type == T::touch_up ? " ended" : " was cancelled") +
                         " but was not down; the event is dropped");
            return true;
        }
        if (t->phase == TouchPhase::began) return false; // seen down this frame, up in the next
        if (e.type == T::touch_cancel) {
            t->phase = TouchPhase::cancelled;
        } else if (!finite(e.position)) {
            log::warning(touch_text(e.id) + " ended at a position that is not a number; the touch is cancelled");
            t->phase = TouchPhase::cancelled;
        } else {
            // The last stretch of movement still counts in the frame the touch ends; a cancelled
            // touch keeps its last position.
            t->delta += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::ended;
            if (t->id == primary_touch_) {
                mouse_delta_ += e.position - mouse_position_;
                mouse_position_ = e.position;
            }
        }
        release_primary(*t);
        return true;
    }
    case T::mouse_move:
        if (!finite(e.position)) {
            log::warning("Input: the mouse moved to a position that is not a number; the event is dropped");
            return true;
        }
        mouse_delta_ += e.position - mouse_position_;
        mouse_position_ = e.position;
        return true;
    case T::mouse_down:
    case T::mouse_up:
        if (e.id < 0 || e.id >= int(mouse_.size())) {
            log::warning("Input: there is no mouse button " + std::to_string(e.id) + "; the event is dropped");
            return true;
        }
        return e.type == T::mouse_down ? press_mouse(e.id) : release_mouse(e.id);
    case T::key_down:
    case T::key_up: {
        if (e.key == Key::unknown || std::size_t(e.key) >= keys_.size()) return true; // keys we do not map
        // Keys follow the rules of press_mouse and release_mouse: a repeated down while held adds
        // no new edge, and an up for a key that isn't held changes nothing.
        auto& k = keys_[std::size_t(e.key)];
        if (e.type == T::key_down) {
            if (k & went_up) return false;
            if (!(k & held)) k = held | went_down;
        } else {
            if (k & went_down) return false;
            if (k & held) k = went_up;
        }
        return true;
    }
    }
    // An event of a type not handled above is consumed, as refusing it would block the queue for
    // good.
    return true;
}

} // namespace engine
