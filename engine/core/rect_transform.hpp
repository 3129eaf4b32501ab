#pragma once
// Placement of a user-interface element inside its parent's rectangle, in canvas pixels.
// The anchors are fractions of the parent rectangle; the anchored position is the offset of
// the pivot from the anchor point; size_delta is the size beyond what the anchors span.

#include <glm/glm.hpp>

#include "engine/core/transform.hpp"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // x, y: lower left corner
    bool contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Transform {
public:
    std::string_view type_name() const override { return "RectTransform"; }

    glm::vec2 anchored_position() const { return glm::vec2(local_position()); }
    void set_anchored_position(const glm::vec2& p) { set_local_position({p.x, p.y, local_position().z}); }
    glm::vec2 size_delta{100.f, 100.f};
    glm::vec2 anchor_min{0.5f, 0.5f};
    glm::vec2 anchor_max{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};

    // The rectangle in screen pixels (y from the bottom), from the parents' rectangles; a
    // root element spans the screen of the given size.
    Rect screen_rect(const glm::vec2& screen_size) const;
    // The rectangle inside a parent's rectangle (`screen_rect` of the parent, or the screen):
    // for walks down the hierarchy that have the parent's at hand.
    Rect rect_in(const Rect& parent_rect) const;
};

} // namespace engine
