/*
 * Recomputes the camera's place from elapsed time instead of adding steps, so slow frames cause no
 * drift.
 */
#include "game/screens/menu_backdrop.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace game {

void BackdropFlight::on_first_run() {
    terrain_ = world().find_first<engine::TerrainCollider>();
    on_frame();
}

// Without a valid terrain the ground counts as height 0.
float BackdropFlight::ground(float x, float z) const { return terrain_ && terrain_->valid() ? terrain_->height_at(x, z) : 0.f; }

void BackdropFlight::on_frame() {
    const float a = glm::radians(startAngle + degreesPerSecond * float(world().time().real_time()));
    // Angle 0 lies on the +z side of the centre and 90 degrees on the +x side.
    const float x = centre.x + radius * std::sin(a), z = centre.z + radius * std::cos(a);
    transform().set_position({x, ground(x, z) + height, z});
    transform().look_at({lookAt.x, ground(lookAt.x, lookAt.z) + lookAt.y, lookAt.z});
}

} // namespace game
