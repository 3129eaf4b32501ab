#pragma once
// An on-screen drag area. Its area is a rectangle in pixels (y from the top) placed relative
// to one of nine anchors of the screen; each call of drag_vector walks the current touches
// and returns how far the last one inside the area moved from its reference point.

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/ui/sprite.hpp"

namespace shooting {

// The numbers are what scene files store.
enum class TouchPadAnchor {
    top, middle, bottom, top_left, top_right, middle_left, middle_right, bottom_left, bottom_right
};

class TouchPad : public engine::Component {
public:
    std::string_view type_name() const override { return "TouchPad"; }

    TouchPadAnchor anchor = TouchPadAnchor::top_left;
    glm::vec4 area{0, 0, 200, 200}; // x, y, width, height relative to the anchor
    std::shared_ptr<const engine::Sprite> background;
    std::shared_ptr<const engine::Sprite> knob;
    bool pressed = false;
    glm::vec2 knob_position{0.f};   // pixels, y from the top
    glm::vec2 reference_point{0.f};
    glm::vec2 current_point{0.f};

    // The area on a screen of that size, y from the top.
    engine::Rect screen_area(const glm::vec2& screen) const;
    // The drag since the reference point of the last touch inside the area; with smoothing
    // the reference follows half way each call, so a still finger's vector halves.
    glm::vec2 drag_vector(bool smoothing);
    // Eases the resting knob, clears `pressed` for lifted fingers and keeps the area up to date,
    // then draws the knob, unless `shown` is false (the knob and the area keep their upkeep
    // all the same). A pad switched off does neither. The knob is a share of the screen's
    // height, so it stays the size of a thumb's sweep on a large screen.
    void draw(bool shown = true);
    static constexpr float knob_height_share = 0.22f, pressed_growth = 1.25f;

    void on_created() override;

private:
    // Each finger keeps its own reference point, so a second finger does not make the view
    // jump by the distance between the two.
    struct Finger {
        int id = -1;
        glm::vec2 reference{0.f};
    };
    static constexpr int max_fingers = 10;
    Finger* finger(int id, bool create);

    engine::Rect area_px_{};
    Finger fingers_[max_fingers];
};

} // namespace shooting
