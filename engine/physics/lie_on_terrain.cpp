#include "engine/physics/lie_on_terrain.hpp"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace engine {

void LieOnTerrain::on_enabled() {
    const TerrainCollider* terrain = world().find_first<TerrainCollider>();
    if (!terrain || !terrain->valid()) return;
    Transform& t = transform();
    const glm::vec3 p = t.position();
    // The slope across a metre each way, finer than a cell: the body is about that long.
    const float d = 0.75f;
    const glm::vec3 normal = glm::normalize(glm::vec3(terrain->height_at(p.x - d, p.z) - terrain->height_at(p.x + d, p.z),
                                                      2.f * d,
                                                      terrain->height_at(p.x, p.z - d) - terrain->height_at(p.x, p.z + d)));
    t.set_position({p.x, terrain->height_at(p.x, p.z), p.z});
    t.set_rotation(glm::rotation(glm::vec3(0, 1, 0), normal) * t.rotation());
}

} // namespace engine
