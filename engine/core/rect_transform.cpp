/*
 * Resolves an element's rectangle by recursing up to the screen, then applying anchors, offset and
 * scale level by level on the way back.
 */
#include "engine/core/rect_transform.hpp"

namespace engine {

Rect RectTransform::screen_rect(const glm::vec2& screen) const {
    Rect parent_rect{0, 0, screen.x, screen.y};
    // A plain Transform as parent ends the walk, so the element is laid out against the whole
    // screen.
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) parent_rect = p->screen_rect(screen);
    return rect_in(parent_rect);
}

Rect RectTransform::rect_in(const Rect& parent_rect) const {
    glm::vec2 scale = glm::vec2(local_scale());
    glm::vec2 amin{parent_rect.x + anchor_min.x * parent_rect.width, parent_rect.y + anchor_min.y * parent_rect.height};
    glm::vec2 amax{parent_rect.x + anchor_max.x * parent_rect.width, parent_rect.y + anchor_max.y * parent_rect.height};
    glm::vec2 size = (amax - amin) + size_delta;
    glm::vec2 anchor_point = amin + (amax - amin) * pivot;
    glm::vec2 pivot_at = anchor_point + anchored_position();
    // Scaling leaves the pivot in place: size 100, scale 2, pivot 0.5 at x 400 gives x 300, width
    // 200.
    glm::vec2 scaled = size * scale;
    return {pivot_at.x - pivot.x * scaled.x, pivot_at.y - pivot.y * scaled.y, scaled.x, scaled.y};
}

} // namespace engine
