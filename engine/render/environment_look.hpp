#pragma once
// The light and air of a hunting ground, and the colours of its ground and plants, as scene
// data: the window's renderer takes them from the first enabled look in the scene (the one of
// the ground being played) and keeps its own defaults where there is none. Headless runs keep
// them as data.
//
// Directions point towards the light; colours are linear RGB from 0 to 1.

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class EnvironmentLook : public Component {
public:
    std::string_view type_name() const override { return "EnvironmentLook"; }

    // The sky and the light.
    glm::vec3 sun_direction{0.45f, 0.6f, 0.35f}; // need not be of unit length
    glm::vec3 sun_color{1.0f, 0.93f, 0.8f};
    glm::vec3 sky_ambient{0.42f, 0.48f, 0.58f};    // light from above on shaded sides
    glm::vec3 ground_ambient{0.25f, 0.24f, 0.18f}; // light bounced up from the ground
    glm::vec3 horizon{0.78f, 0.85f, 0.9f};
    glm::vec3 zenith{0.33f, 0.53f, 0.84f};
    glm::vec3 fog_color{0.74f, 0.8f, 0.84f};
    float fog_density = 0.0035f; // per metre; the fog is 1 - exp(-(distance × density)²) thick

    // The ground, by height and slope: low and high ground, steep earth, bare rock.
    glm::vec3 ground_low{0.36f, 0.52f, 0.22f};
    glm::vec3 ground_high{0.55f, 0.55f, 0.3f};
    glm::vec3 ground_steep{0.45f, 0.37f, 0.26f};
    glm::vec3 ground_rock{0.5f, 0.48f, 0.45f};

    // The plants the scenery draws.
    glm::vec3 needles{0.16f, 0.34f, 0.17f};
    glm::vec3 leaves{0.27f, 0.45f, 0.18f};
    glm::vec3 bushes{0.24f, 0.38f, 0.15f};
    glm::vec3 grass_root{0.32f, 0.47f, 0.19f};
    glm::vec3 grass_tip{0.52f, 0.64f, 0.28f};
};

} // namespace engine
