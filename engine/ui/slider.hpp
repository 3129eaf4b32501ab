#pragma once
// A slider: a value between min and max (whole numbers only when asked), set by dragging
// along it. Every change runs the value-changed event with the new value. The fill and
// handle rectangles, when given, follow the value.

#include "engine/content/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

// The numbers are what scene files store.
enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider : public Selectable {
public:
    std::string_view type_name() const override { return "Slider"; }

    float value() const noexcept { return value_; }
    // Clamped to [min, max] and rounded when whole numbers; runs the event when it changes.
    void set_value(float v);
    void set_value_without_notify(float v);
    float min_value() const noexcept { return min_value_; }
    float max_value() const noexcept { return max_value_; }
    void set_min_value(float v);
    void set_max_value(float v);
    bool whole_numbers() const noexcept { return whole_numbers_; }
    void set_whole_numbers(bool on);
    SliderDirection direction() const noexcept { return direction_; }
    // 0 at min, 1 at max.
    float normalized_value() const;
    void set_normalized_value(float t);

    void on_created() override;
    void on_pointer_down(glm::vec2 position, const Rect& rect) override { on_drag(position, rect); }
    void on_drag(glm::vec2 position, const Rect& rect) override;

    // Scene-file fields (the value is applied after the range).
    float min_value_ = 0;
    float max_value_ = 1;
    bool whole_numbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::left_to_right;
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;
    Event<float> on_value_changed;

private:
    float fit(float v) const;
    void set(float v, bool notify);
    void update_visuals();
};

} // namespace engine
