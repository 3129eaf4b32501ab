/*
 * Turns touches inside a screen rectangle into a drag vector and draws a knob that follows the
 * finger. drag_vector gives touches their slots and sets pressed; draw clears pressed once no
 * finger with a slot is still down, so the pad needs both calls regularly. Each works out the
 * rectangle anew, so it follows a change of screen size, and each frees the slot of a lifted
 * finger.
 */
#include "shooting/touch_pad.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/ui_system.hpp"

namespace shooting {

engine::Rect TouchPad::screen_area(const glm::vec2& screen) const {
    float ax = 0, ay = 0;
    switch (anchor) {
    case TouchPadAnchor::top: ax = screen.x * 0.5f; break;
    case TouchPadAnchor::middle: ax = screen.x * 0.5f; ay = screen.y * 0.5f; break;
    case TouchPadAnchor::bottom: ax = screen.x * 0.5f; ay = screen.y; break;
    case TouchPadAnchor::top_left: break;
    case TouchPadAnchor::top_right: ax = screen.x; break;
    case TouchPadAnchor::middle_left: ay = screen.y * 0.5f; break;
    case TouchPadAnchor::middle_right: ax = screen.x; ay = screen.y * 0.5f; break;
    case TouchPadAnchor::bottom_left: ay = screen.y; break;
    case TouchPadAnchor::bottom_right: ax = screen.x; ay = screen.y; break;
    }
    // On a 1920 × 1080 screen, bottom_right with area (-300, -300, 200, 200) starts at (1620,
    // 780).
    return {ax + area.x, ay + area.y, area.z, area.w};
}

void TouchPad::on_created() {
    area_px_ = screen_area(world().system<engine::UiSystem>().screen_size());
    // Starting at the centre keeps the knob from gliding in from the screen's corner.
    knob_position = {area_px_.x + area_px_.width * 0.5f, area_px_.y + area_px_.height * 0.5f};
}

TouchPad::Finger* TouchPad::finger(int id, bool create) {
    Finger* free = nullptr;
    // The search cannot stop at the first free slot, as the id may sit in a later one; one finger
    // could then hold two.
    for (Finger& f : fingers_) {
        if (f.id == id) return &f;
        if (!free && f.id < 0) free = &f;
    }
    if (!create) return nullptr;
    if (!free) free = &fingers_[0]; // more fingers than a hand has: reuse the oldest slot
    free->id = id;
    return free;
}

glm::vec2 TouchPad::drag_vector(bool smoothing) {
    const glm::vec2 screen = world().system<engine::UiSystem>().screen_size();
    area_px_ = screen_area(screen);
    glm::vec2 vector{0.f};
    for (const engine::Touch& t : world().system<engine::Input>().touches()) {
        // Handled before the area test, so a finger lifted outside the pad still gives up its
        // slot.
        if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::cancelled) {
            if (Finger* f = finger(t.id, false)) f->id = -1;
            continue;
        }
        const glm::vec2 p{t.position.x, screen.y - t.position.y}; // from the top
        if (!area_px_.contains(p)) continue;
        Finger* f = finger(t.id, true);
        if (t.phase == engine::TouchPhase::began) {
            f->reference = p;
            reference_point = current_point = p;
        } else {
            current_point = p;
            reference_point = f->reference;
            vector = current_point - reference_point;
            // The vector is taken before the reference moves: a finger that goes 40 pixels and
            // then rests yields 40, 20, 10.
            if (smoothing) f->reference += (current_point - f->reference) * 0.5f;
        }
        pressed = true;
        knob_position = current_point;
    }
    return vector;
}

void TouchPad::draw(bool shown) {
    // Switched off (a page over the overlay), the pad shows nothing.
    if (!enabled()) return;
    engine::World& w = world();
    const glm::vec2 screen = w.system<engine::UiSystem>().screen_size();
    // Only the pad's own fingers hold it pressed: a finger on a button elsewhere does not.
    bool finger_down = false;
    for (const engine::Touch& t : w.system<engine::Input>().touches()) {
        Finger* f = finger(t.id, false);
        if (!f) continue;
        if (t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::cancelled)
            f->id = -1;
        else
            finger_down = true;
    }
    if (!finger_down) pressed = false;
    area_px_ = screen_area(screen);
    const glm::vec2 centre{area_px_.x + area_px_.width * 0.5f, area_px_.y + area_px_.height * 0.5f};
    // Closes about 5% of the gap to the centre in a frame of 1/60 second.
    if (!pressed) knob_position += (centre - knob_position) * float(w.time().delta() * 3.0);
    if (!knob || !shown) return;
    // A 200 pixel wide area on a 1080 pixel high screen gives min(100, 237.6) = 100, and 125 while
    // pressed.
    float size = std::min(area_px_.width * 0.5f, screen.y * knob_height_share);
    if (pressed) size *= pressed_growth;
    auto& gui = w.system<engine::Gui>();
    if (background) gui.draw_texture(area_px_, background, {1, 1, 1, 0.3f});
    gui.draw_texture({knob_position.x - size * 0.5f, knob_position.y - size * 0.5f, size, size}, knob,
                     {1, 1, 1, pressed ? 0.45f : 0.25f});
}

} // namespace shooting
