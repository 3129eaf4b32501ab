#pragma once
// What on_contact receives when two colliders start touching (or one enters a trigger).

#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"

namespace engine {

class Collider;
class GameObject;

struct Contact {
    Ref<GameObject> other;           // the object on the other side
    std::string other_tag;           // its tag when the contact began
    Ref<Collider> other_collider;
    Ref<Collider> this_collider;     // the receiving object's own collider
    glm::vec3 point{0.f};            // on the other collider's surface
    glm::vec3 normal{0.f, 1.f, 0.f}; // from the other collider towards this one
    glm::vec3 relative_velocity{0.f};
    bool is_trigger = false;         // one of the two is a trigger
};

} // namespace engine
