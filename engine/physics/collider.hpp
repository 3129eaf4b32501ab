#pragma once
// Colliders: shapes that ray casts, overlaps and the simulation see. A collider registers with
// its world's Physics while it is active and enabled, follows its object's transform, and uses
// the object's layer. Without a Rigidbody on the same object it is static.
//
// `center` is an offset in the object's local axes; sizes scale with the object's scale.

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Physics;
class Rigidbody;
namespace detail {
struct Body;
}

enum class ColliderType : std::uint8_t { box, sphere, capsule, terrain, character };

class Collider : public Component {
public:
    bool is_trigger = false;
    glm::vec3 center{0.f};

    virtual ColliderType collider_type() const noexcept = 0;

    // World-space bounding box of the shape as it stands now.
    Bounds bounds() const;
    // The active Rigidbody on this object, if any.
    Rigidbody* attached_rigidbody() const;
    // A ray against this collider alone (the layer and trigger flag play no part).
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance) const;
    bool registered() const noexcept { return body_ != nullptr; }

protected:
    void on_enabled() override;
    void on_disabled() override;
    Physics* registered_with() const noexcept { return physics_; }

private:
    friend class Physics;
    friend struct detail::Body;
    detail::Body* body_ = nullptr; // owned by the Physics it is registered with
    Physics* physics_ = nullptr;
};

class BoxCollider : public Collider {
public:
    std::string_view type_name() const override { return "BoxCollider"; }
    ColliderType collider_type() const noexcept override { return ColliderType::box; }
    glm::vec3 size{1.f};
};

class SphereCollider : public Collider {
public:
    std::string_view type_name() const override { return "SphereCollider"; }
    ColliderType collider_type() const noexcept override { return ColliderType::sphere; }
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    std::string_view type_name() const override { return "CapsuleCollider"; }
    ColliderType collider_type() const noexcept override { return ColliderType::capsule; }
    float radius = 0.5f;
    float height = 2.f;  // end to end, hemispheres included
    int direction = 1;   // axis of the capsule: 0 = x, 1 = y, 2 = z
};

} // namespace engine
