#pragma once
// One ray-cast hit: where, which collider, how far along the ray.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<GameObject> game_object; // the collider's object

    // These throw MissingReference once the struck object is gone.
    Transform& transform() const;
    const std::string& tag() const;
    const std::string& name() const;
    const std::string& collider_name() const; // the collider's object name
};

} // namespace engine
