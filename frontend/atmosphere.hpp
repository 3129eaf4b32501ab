#pragma once
// The light and air the renderer draws the world in.

#include <glm/glm.hpp>

namespace frontend {

// Light and air of the hunting ground.
struct Atmosphere {
    glm::vec3 sun_direction = glm::normalize(glm::vec3(0.45f, 0.6f, 0.35f)); // towards the sun
    glm::vec3 sun_color{1.0f, 0.93f, 0.8f};
    glm::vec3 sky_ambient{0.42f, 0.48f, 0.58f};
    glm::vec3 ground_ambient{0.25f, 0.24f, 0.18f};
    glm::vec3 horizon{0.78f, 0.85f, 0.9f};
    glm::vec3 zenith{0.33f, 0.53f, 0.84f};
    glm::vec3 fog{0.74f, 0.8f, 0.84f};
    float fog_density = 0.0035f; // per metre
};

} // namespace frontend
