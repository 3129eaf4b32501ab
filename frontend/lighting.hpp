#pragma once
// The sun and sky light a surface by, worked out on the processor for what does not move in
// it (the scenery as placed, the ground): the vertex stage then only adds the fog. The same
// sum as the lit program's vertex stage (shaders.cpp).

#include <glm/glm.hpp>

#include "frontend/atmosphere.hpp"

namespace frontend {

struct Lighting {
    glm::vec3 sun_direction{0.f}, sun_color{0.f}, sky_ambient{0.f}, ground_ambient{0.f};

    static Lighting of(const Atmosphere& a) { return {a.sun_direction, a.sun_color, a.sky_ambient, a.ground_ambient}; }
    bool operator==(const Lighting&) const = default;

    // `albedo` facing `normal` (of any length), lit.
    glm::vec3 lit(const glm::vec3& albedo, const glm::vec3& normal) const {
        const glm::vec3 n = glm::normalize(normal);
        const float sun = glm::max(glm::dot(n, sun_direction), 0.f);
        const glm::vec3 ambient = glm::mix(ground_ambient, sky_ambient, n.y * 0.5f + 0.5f);
        return albedo * (ambient + sun_color * sun);
    }
};

} // namespace frontend
