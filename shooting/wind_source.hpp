#pragma once
// Where the wind comes from: the game's environment object is one, the sniper manager finds
// the first one in the scene.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace shooting {

class WindSource : public engine::Component {
public:
    virtual glm::vec3 wind() const = 0; // acceleration added to every bullet, units per second²
};

} // namespace shooting
