#pragma once
// The level's wind, which the shooting kit adds to every bullet's flight.

#include <glm/glm.hpp>

#include "shooting/wind_source.hpp"

namespace game {

class AS_Environment : public shooting::WindSource {
public:
    std::string_view type_name() const override { return "AS_Environment"; }
    glm::vec3 WindSpeed{0.f};
    glm::vec3 wind() const override { return WindSpeed; }
};

} // namespace game
