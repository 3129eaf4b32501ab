/*
 * Turns a screen pixel into canvas world space by subtracting a fixed offset, without scaling.
 */
#include "game/widgets/screen_space.hpp"

#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace game {

glm::vec3 canvas_world_from_screen(const engine::Transform& t, const glm::vec3& screen) {
    const engine::Transform* root = &t;
    while (root->parent()) root = root->parent();
    auto* canvas = dynamic_cast<const engine::RectTransform*>(root);
    if (!canvas || root == &t) return screen; // not under a canvas: pixels as they are
    const glm::vec2 size = t.game_object().world().system<engine::UiSystem>().screen_size();
    const engine::Rect r = canvas->screen_rect(size);
    // Example: a rect at 0,0 of 800 by 600, pivot 0.5,0.5 and canvas position 0,0 give an offset
    // of 400,300, so screen 100,50 becomes -300,-250.
    const glm::vec2 pivot_on_screen{r.x + canvas->pivot.x * r.width, r.y + canvas->pivot.y * r.height};
    const glm::vec2 offset = pivot_on_screen - glm::vec2(canvas->position());
    return {screen.x - offset.x, screen.y - offset.y, screen.z};
}

} // namespace game
