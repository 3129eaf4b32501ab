/*
 * Keeps a slider's value within its range and moves the fill and handle to match. Setters and
 * drags all end in set, which passes the number through fit, stores it, lays out the anchors and
 * then, if asked and the value changed, runs the event. Scene loading writes the fields directly,
 * so on_created sends the value through set once, silently.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool horizontal(SliderDirection d) { return d == SliderDirection::left_to_right || d == SliderDirection::right_to_left; }
bool reversed(SliderDirection d) { return d == SliderDirection::right_to_left || d == SliderDirection::top_to_bottom; }
} // namespace

float Slider::fit(float v) const {
    if (!std::isfinite(v)) return value_;
    // The bounds may come in either order: min 10 and max 0 clamp to 0..10, while normalized_value
    // still gives 0 at 10.
    float lo = std::min(min_value_, max_value_), hi = std::max(min_value_, max_value_);
    v = std::clamp(v, lo, hi);
    if (whole_numbers_) v = std::nearbyint(v); // halves go to the even neighbour
    return v;
}

void Slider::set(float v, bool notify) {
    float f = fit(v);
    const bool changed = f != value_;
    value_ = f;
    // Needed even when the value stays the same, because a bound may have moved: 5 sits halfway
    // with max 10 but a quarter along with max 20.
    update_visuals();
    if (changed && notify) on_value_changed.invoke(value_);
}

void Slider::set_value(float v) { set(v, true); }
void Slider::set_value_without_notify(float v) { set(v, false); }

void Slider::set_min_value(float v) {
    min_value_ = v;
    set(value_, true);
}

void Slider::set_max_value(float v) {
    max_value_ = v;
    set(value_, true);
}

void Slider::set_whole_numbers(bool on) {
    whole_numbers_ = on;
    set(value_, true);
}

float Slider::normalized_value() const {
    if (max_value_ == min_value_) return 0.f;
    return std::clamp((value_ - min_value_) / (max_value_ - min_value_), 0.f, 1.f);
}

void Slider::set_normalized_value(float t) {
    if (!std::isfinite(t)) return;
    set(min_value_ + (max_value_ - min_value_) * std::clamp(t, 0.f, 1.f), true);
}

void Slider::on_created() {
    Selectable::on_created();
    set(value_, false);
}

void Slider::on_drag(glm::vec2 p, const Rect& r) {
    const bool h = horizontal(direction_);
    const float extent = h ? r.width : r.height;
    // Written as a negation so that a NaN extent returns too.
    if (!(extent > 0)) return;
    float t = h ? (p.x - r.x) / extent : (p.y - r.y) / extent;
    if (reversed(direction_)) t = 1.f - t;
    set_normalized_value(t);
}

void Slider::update_visuals() {
    const int axis = horizontal(direction_) ? 0 : 1;
    const float t = normalized_value();
    const bool rev = reversed(direction_);
    if (RectTransform* f = fill_rect.get()) {
        f->anchor_min[axis] = rev ? 1.f - t : 0.f;
        f->anchor_max[axis] = rev ? 1.f : t;
    }
    if (RectTransform* h = handle_rect.get()) {
        h->anchor_min[axis] = rev ? 1.f - t : t;
        h->anchor_max[axis] = rev ? 1.f - t : t;
    }
}

} // namespace engine
