#pragma once
// The physics of one world, on Bullet: colliders, rigid bodies, character controllers, ray
// casts, sphere overlaps and contact-begin events.
//
//   auto& physics = world.system<engine::Physics>();
//   if (auto hit = physics.raycast(eye, forward, 500.f)) engine::log::info(hit->tag());
//
// Steps run in the world's fixed steps (after the components' on_physics_step), with the
// scaled step length; none run while the time scale is 0. Transforms moved by code are picked
// up at the start of every frame and before every step, by their change marks: only the bodies
// on and below a moved transform are looked at. Collider settings changed in place (sizes,
// the trigger flag, the layer) are picked up at the start of the next frame. Call
// sync_transforms() to make a query see a move made earlier in the same frame (controllers'
// moves are seen at once).

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/system.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace engine {

class Physics : public System {
public:
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    explicit Physics(World& world);
    ~Physics() override;

    // --- queries ---
    // The nearest hit along the ray. A ray that starts inside a collider does not hit it.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance = infinity, LayerMask mask = layers::default_raycast,
                                      QueryTriggers triggers = QueryTriggers::use_global);
    // Every collider on the ray (nearest hit of each), nearest first. Fills `out`.
    std::size_t raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                            std::vector<RaycastHit>& out, LayerMask mask = layers::default_raycast,
                            QueryTriggers triggers = QueryTriggers::use_global);
    std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                        float max_distance = infinity, LayerMask mask = layers::default_raycast,
                                        QueryTriggers triggers = QueryTriggers::use_global);
    // Colliders touching or inside the sphere. Fills `out`.
    std::size_t overlap_sphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                               LayerMask mask = layers::all, QueryTriggers triggers = QueryTriggers::use_global);
    std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, LayerMask mask = layers::all,
                                          QueryTriggers triggers = QueryTriggers::use_global);

    // --- settings ---
    bool queries_hit_triggers() const noexcept { return queries_hit_triggers_; }
    void set_queries_hit_triggers(bool on) noexcept { queries_hit_triggers_ = on; }
    glm::vec3 gravity() const noexcept { return gravity_; }
    void set_gravity(const glm::vec3& g);
    // Bodies on layers a and b pass through each other (controllers too).
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layers_collide(int a, int b) const noexcept;
    // When on, every query first picks up moved transforms (costs a pass over the colliders).
    bool auto_sync_transforms = false;
    void sync_transforms();

    std::size_t collider_count() const noexcept;
    // Bodies synced since the frame began (at its start and before its steps): those on and
    // below the transforms that moved.
    std::size_t last_sync_count() const noexcept;

    // --- engine side ---
    void before_frame() override;
    void fixed_step(double dt) override;
    void add(Collider& c);
    void remove(Collider& c);
    void refresh(GameObject& object); // a Rigidbody came or went
    CollisionFlags move(CharacterController& c, const glm::vec3& delta);

    struct Impl;

private:
    World& world_;
    bool queries_hit_triggers_ = true;
    glm::vec3 gravity_{0.f, -9.81f, 0.f};
    std::unique_ptr<Impl> impl_; // last: it reads the settings above
};

// The current world's physics.
inline Physics& physics() { return World::current().system<Physics>(); }

} // namespace engine
