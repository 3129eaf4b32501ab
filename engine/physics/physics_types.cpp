/*
 * Tells the type registry which physics components can be made by name and which of their members
 * are data fields. Every collider type, the character controller included, goes through one helper
 * that adds the shared fields first and returns the builder, so the type's own fields can be
 * chained on. The remaining components are added directly.
 */
#include "engine/physics/physics_types.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/lie_on_terrain.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace engine {

namespace {
// The fields every collider shares (the base itself cannot be made, so it is not registered).
template <class T>
TypeBuilder<T> collider(TypeRegistry& reg, std::string name) {
    // T must derive from Collider: the two shared fields are given as pointers to members of the
    // base.
    auto b = reg.add<T>(std::move(name));
    b.field("is_trigger", &Collider::is_trigger).field("center", &Collider::center);
    return b;
}
} // namespace

void register_physics_types(TypeRegistry& reg) {
    collider<BoxCollider>(reg, "BoxCollider").field("size", &BoxCollider::size);
    collider<SphereCollider>(reg, "SphereCollider").field("radius", &SphereCollider::radius);
    collider<CapsuleCollider>(reg, "CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    collider<TerrainCollider>(reg, "TerrainCollider")
        .field("rows", &TerrainCollider::rows)
        .field("columns", &TerrainCollider::columns)
        .field("cell_size", &TerrainCollider::cell_size)
        .field("heights", &TerrainCollider::heights);
    collider<CharacterController>(reg, "CharacterController")
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("step_offset", &CharacterController::step_offset)
        .field("slope_limit", &CharacterController::slope_limit)
        .field("skin_width", &CharacterController::skin_width);
    reg.add<LieOnTerrain>("LieOnTerrain");
    // Only settings are listed. The velocities are running state, rewritten after each step, and
    // are not registered as fields.
    reg.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic);
}

} // namespace engine
