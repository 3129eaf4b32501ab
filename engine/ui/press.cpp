/*
 * Turns a control into a screen point and queues touch events on Input for it, without calling the
 * control directly. A press goes through screen_center and tap, while drag_slider works out its
 * own down, move and up points from the slider's rectangle. The returned id is the one the queued
 * events share.
 */
#include "engine/ui/press.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {
const RectTransform& rect_of(const Component& c) {
    auto* r = dynamic_cast<const RectTransform*>(&c.transform());
    if (!r) throw std::logic_error(c.game_object().path() + " is not a user-interface object (it has no rect)");
    return *r;
}

// Here t runs from the slider's min end to its max end, so reversed directions flip it:
// right_to_left with x 100, width 200 and t 0.25 gives x 250.
glm::vec2 along(const Rect& r, SliderDirection d, float t) {
    const bool rev = d == SliderDirection::right_to_left || d == SliderDirection::top_to_bottom;
    if (rev) t = 1.f - t;
    if (d == SliderDirection::left_to_right || d == SliderDirection::right_to_left)
        return {r.x + r.width * t, r.y + r.height * 0.5f};
    return {r.x + r.width * 0.5f, r.y + r.height * t};
}
} // namespace

glm::vec2 screen_center(const Component& element) {
    Rect r = element.world().system<UiSystem>().screen_rect(rect_of(element));
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

int tap(World& world, glm::vec2 p) {
    world.system<UiSystem>(); // the UI answers from the next frame on
    Input& input = world.system<Input>();
    int id = input.free_touch_id();
    input.inject(InputEvent::touch_down(id, p));
    input.inject(InputEvent::touch_up(id, p));
    return id;
}

int press(const Selectable& control) { return tap(control.world(), screen_center(control)); }

int drag_slider(const Slider& slider, float value) {
    World& world = slider.world();
    Rect r = world.system<UiSystem>().screen_rect(rect_of(slider));
    const float span = slider.max_value() - slider.min_value();
    // An empty range would divide by zero, so it maps to the min end.
    const float to = span == 0 ? 0.f : std::clamp((value - slider.min_value()) / span, 0.f, 1.f);
    Input& input = world.system<Input>();
    int id = input.free_touch_id();
    // Starting at the current value matters because Slider also sets its value on pointer down.
    input.inject(InputEvent::touch_down(id, along(r, slider.direction(), slider.normalized_value())));
    input.inject(InputEvent::touch_move(id, along(r, slider.direction(), to)));
    input.inject(InputEvent::touch_up(id, along(r, slider.direction(), to)));
    return id;
}

} // namespace engine
