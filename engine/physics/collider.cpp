/*
 * Ties colliders and rigid bodies to their world's Physics as they are enabled and disabled, and
 * answers bounds and single-collider ray queries. Those queries build the shape from the transform
 * at the time of the call, so they don't depend on the pose Physics last synced. Forces are sorted
 * by mode into pending sums or applied straight to the velocity.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/detail/shape.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

namespace {
detail::Pose pose_of(const Collider& c) {
    detail::Pose p = detail::world_pose(c.transform());
    // Terrain takes only its position from the transform: turning it or scaling it by 2 leaves its
    // shape upright and at its own size.
    if (c.collider_type() == ColliderType::terrain) p.rotation = glm::quat(1, 0, 0, 0), p.scale = glm::vec3(1.f);
    return p;
}
} // namespace

void Collider::on_enabled() { world().system<Physics>().add(*this); }

void Collider::on_disabled() {
    if (physics_) physics_->remove(*this);
}

Bounds Collider::bounds() const { return detail::shape_bounds(detail::world_shape(*this, pose_of(*this)), *this); }

Rigidbody* Collider::attached_rigidbody() const {
    Rigidbody* rb = game_object().get_component<Rigidbody>();
    return rb && rb->is_active_and_enabled() ? rb : nullptr;
}

std::optional<RaycastHit> Collider::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance) const {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected too, along with a zero direction and
    // a distance of zero or less.
    if (!(len > 1e-12f) || !(max_distance > 0)) return std::nullopt;
    glm::vec3 d = direction / len;
    float t;
    glm::vec3 n;
    bool hit;
    if (collider_type() == ColliderType::terrain)
        hit = static_cast<const TerrainCollider&>(*this).raycast_surface(origin, d, std::min(max_distance, 1e6f), t, n);
    else
        hit = detail::ray_shape(detail::world_shape(*this, pose_of(*this)), origin, d, std::min(max_distance, 1e6f), t, n);
    if (!hit) return std::nullopt;
    RaycastHit h;
    h.point = origin + d * t;
    h.normal = n;
    // As d has unit length, t is a world distance: direction (0, 0, 5) with t = 3 puts the point 3
    // units away, not 15.
    h.distance = t;
    h.collider = const_cast<Collider*>(this);
    h.game_object = &game_object();
    return h;
}

// --- RaycastHit ---------------------------------------------------------------------------------

Transform& RaycastHit::transform() const { return game_object->transform(); }
const std::string& RaycastHit::tag() const { return game_object->tag(); }
const std::string& RaycastHit::name() const { return game_object->name(); }
const std::string& RaycastHit::collider_name() const { return collider->game_object().name(); }

// --- Rigidbody ----------------------------------------------------------------------------------

void Rigidbody::add_force(const glm::vec3& f, ForceMode mode) {
    switch (mode) {
    case ForceMode::force:
        pending_force_ += f;
        break;
    case ForceMode::acceleration:
        // Scaled by mass so it can share the force sum: acceleration 3 on mass 2 adds 6.
        pending_force_ += f * mass;
        break;
    case ForceMode::impulse:
        pending_impulse_ += f;
        break;
    case ForceMode::velocity_change:
        // Takes effect at once and ignores mass, unlike the modes that add to a pending sum.
        velocity += f;
        break;
    }
}

void Rigidbody::on_enabled() { world().system<Physics>().refresh(game_object()); }

void Rigidbody::on_disabled() {
    // The lookup can come back null, in which case there is nothing to refresh.
    if (Physics* p = world().find_system<Physics>()) p->refresh(game_object());
}

} // namespace engine
