#pragma once
// Makes the colliders of its object move under the simulation (or, when kinematic, follow the
// transform and push dynamic bodies). One body per object: its first collider gives the shape;
// any further colliders on the object follow the transform.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

enum class ForceMode : std::uint8_t { force, acceleration, impulse, velocity_change };

class Rigidbody : public Component {
public:
    std::string_view type_name() const override { return "Rigidbody"; }

    float mass = 1.f;
    float drag = 0.f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    glm::vec3 velocity{0.f};         // world units per second; read back after every step
    glm::vec3 angular_velocity{0.f}; // radians per second

    // Applied at the next fixed step.
    void add_force(const glm::vec3& force, ForceMode mode = ForceMode::force);

protected:
    void on_enabled() override;
    void on_disabled() override;

private:
    friend class Physics;
    glm::vec3 pending_force_{0.f};   // newtons for this step
    glm::vec3 pending_impulse_{0.f}; // newton seconds
    glm::vec3 written_velocity_{0.f}, written_angular_{0.f};
};

} // namespace engine
