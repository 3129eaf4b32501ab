#pragma once
// The hunting ground behind the menu pages: the menu's camera glides slowly round a point of
// the terrain, a steady height over the ground, always looking at the spot where the herd
// grazes. Its place follows real time, so every frame's view is the same on every machine.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {
class TerrainCollider;
}

namespace game {

class BackdropFlight : public engine::Component {
public:
    glm::vec3 centre{0.f};        // the ground point the flight circles (y is ignored)
    float radius = 40.f;          // metres from the centre
    float height = 6.f;           // metres over the ground under the camera
    float degreesPerSecond = 1.5f;
    float startAngle = 0.f;       // degrees round the centre at time 0
    glm::vec3 lookAt{0.f};        // where it looks; its y is metres over the ground there

    void on_first_run() override;
    void on_frame() override;

private:
    float ground(float x, float z) const;
    const engine::TerrainCollider* terrain_ = nullptr;
};

} // namespace game
