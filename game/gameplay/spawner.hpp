#pragma once
// Keeps a scene stocked with objects tagged "Enemy": while there are fewer than ObjectCount,
// it drops a copy of its template at a random whole-unit spot around itself every TimeSpawn
// seconds of game time, 20 units up so that it falls to the ground, with a random size.

#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"

namespace game {

class Spawner1 : public engine::Component {
public:
    std::shared_ptr<const engine::ObjectTemplate> ObjectSpawn;
    float timeSpawnTemp = 0; // game time of the last spawn
    float TimeSpawn = 20;
    float ObjectCount = 0;
    std::int32_t Radiun = 0; // half-width of the square spawn area, whole units

    void on_frame() override;
};

} // namespace game
