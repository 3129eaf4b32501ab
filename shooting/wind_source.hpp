#pragma once
// Where the wind comes from: the game's environment object implements it, the sniper manager
// finds the first one in the scene.

#include <glm/glm.hpp>

namespace shooting {

class WindSource {
public:
    virtual ~WindSource() = default;
    virtual glm::vec3 wind() const = 0; // acceleration added to every bullet, units per second²
};

} // namespace shooting
