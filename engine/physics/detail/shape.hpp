#pragma once
// World-space shape data of a collider and the exact tests the queries run on it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.hpp"

namespace engine {
class Transform;
}

namespace engine::detail {

struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    bool operator==(const Pose&) const = default;
};

// One walk up the parent chain.
Pose world_pose(const Transform& t);

struct WorldShape {
    ColliderType type = ColliderType::box;
    glm::vec3 center{0.f};                  // box, sphere and capsule centre; terrain origin
    glm::quat rotation{1.f, 0.f, 0.f, 0.f}; // box and capsule
    glm::vec3 half_extents{0.f};            // box
    float radius = 0.f;                     // sphere, capsule
    float half_segment = 0.f;               // capsule: half the distance between the sphere centres
    glm::vec3 axis{0.f, 1.f, 0.f};          // capsule axis in world space
    glm::vec3 a{0.f}, b{0.f};               // capsule sphere centres
};

WorldShape world_shape(const Collider& c, const Pose& pose);
Bounds shape_bounds(const WorldShape& s, const Collider& c);

// Hits from outside only: a ray starting inside the shape misses it. `direction` is unit.
bool ray_shape(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float max_t, float& t, glm::vec3& n);
bool sphere_overlaps(const WorldShape& s, const glm::vec3& center, float radius);

} // namespace engine::detail
