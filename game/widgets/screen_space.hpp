#pragma once
// Screen pixels and the canvas's world space. A canvas element's world position is the sum of
// its own and its parents' placements, with the canvas's pivot at its origin; widget tweens
// and flying coins are given positions in screen pixels (x from the left, y from the bottom).

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace game {

// The world position at which an element under the same canvas as `t`, anchored at its
// parent's centre, shows at `screen` (z is kept). Outside a canvas, the point itself.
glm::vec3 canvas_world_from_screen(const engine::Transform& t, const glm::vec3& screen);

} // namespace game
