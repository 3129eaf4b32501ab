#pragma once
// An axis-aligned box in world space: what a collider fills, what a renderer draws.

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f}; // half the size

    glm::vec3 min() const noexcept { return center - extents; }
    glm::vec3 max() const noexcept { return center + extents; }
    glm::vec3 size() const noexcept { return extents * 2.f; }
    bool contains(const glm::vec3& p) const noexcept {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

} // namespace engine
