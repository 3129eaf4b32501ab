// Ray casts and sphere overlaps: the terrain by its own walk, everything else through the
// query grid or, for long rays and wide boxes, Bullet's broadphase tree.

#include <algorithm>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::bt;

namespace {

// Caps an unbounded max_distance. With infinity the end point would be origin + d * infinity, and
// a zero component of d would turn that into NaN.
constexpr float longest_ray = 1.0e6f;


// Visits the broadphase leaves a ray passes through.
struct RayVisitor : btBroadphaseRayCallback {
    // d must have unit length, so that m_lambda_max is a distance in world units. A zero component
    // gets a huge inverse in place of a division by zero, and the signs tell Bullet's box test
    // which side the ray enters first.
    RayVisitor(const glm::vec3& d, float length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = length;
    }
};

// A ray against the bodies that pass its layer mask and trigger mode; the terrain has its own walk.
// `limit` is how far a hit still counts.
struct FilteredRay : RayVisitor {
    const Physics::Impl& impl;
    glm::vec3 o, d;
    float limit;
    LayerMask mask;
    bool triggers;

    FilteredRay(const Physics::Impl& i, const glm::vec3& o_, const glm::vec3& d_, float len, LayerMask m, bool t)
        : RayVisitor(d_, len), impl(i), o(o_), d(d_), limit(len), mask(m), triggers(t) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (Body* b = detail::body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject))) consider(*b);
        return true;
    }
    // Shared by both walks: the grid calls it directly, the broadphase through process. Terrain is
    // turned away because the callers have already tested its surface, and it would count twice.
    void consider(Body& b) {
        if (b.terrain || !impl.pass(b, mask, triggers)) return;
        float t;
        glm::vec3 n;
        if (detail::ray_shape(b.shape, o, d, limit, t, n)) on_hit(b, t, n);
    }
    virtual void on_hit(Body& b, float t, const glm::vec3& n) = 0;
};

// Each accepted hit pulls limit in, so later bodies are tested only as far as the nearest hit so
// far.
struct NearestRay final : FilteredRay {
    Body* hit = nullptr;
    glm::vec3 normal{0.f};

    using FilteredRay::FilteredRay;
    float best() const noexcept { return limit; }
    void on_hit(Body& b, float t, const glm::vec3& n) override {
        // The first hit counts even when it lies exactly at limit; after that only a strictly
        // nearer one replaces it, so the first of two equal hits stays.
        if (t < limit || !hit) {
            limit = t;
            hit = &b;
            normal = n;
        }
    }
};

// limit never shrinks here, so bodies behind one another are all kept, in the order the walk meets
// them.
struct AllRay final : FilteredRay {
    std::vector<RaycastHit>& out;

    AllRay(const Physics::Impl& i, const glm::vec3& o_, const glm::vec3& d_, float len, LayerMask m, bool t,
           std::vector<RaycastHit>& out_)
        : FilteredRay(i, o_, d_, len, m, t), out(out_) {}
    void on_hit(Body& b, float t, const glm::vec3& n) override {
        RaycastHit& h = out.emplace_back();
        h.point = o + d * t;
        h.normal = n;
        h.distance = t;
        h.collider = b.collider;
        h.game_object = b.object;
    }
};

} // namespace

// --- queries ------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                           LayerMask mask, QueryTriggers triggers) {
    if (auto_sync_transforms) impl_->sync_all();
    impl_->flush();
    float len = glm::length(direction);
    // The negated tests also turn away NaN. A zero direction has no unit vector, hence the check
    // before the division.
    if (!(len > 1e-12f) || !(max_distance > 0)) return std::nullopt;
    // Unit length makes max_distance count in world units: direction (0, 0, 2) with max_distance
    // 10 ends 10 away, not 20.
    const glm::vec3 d = direction / len;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
    // best is the search range and, once something is struck, the distance of that hit, so each
    // terrain hit shortens the range for what follows.
    float best = std::min(max_distance, longest_ray);
    Body* hit = nullptr;
    glm::vec3 normal(0, 1, 0);
    for (Body* t : impl_->terrains) {
        if (!impl_->pass(*t, mask, hit_triggers)) continue;
        float dist;
        glm::vec3 n;
        if (t->terrain_collider().raycast_surface(origin, d, best, dist, n) && (!hit || dist < best)) {
            best = dist;
            hit = t;
            normal = n;
        }
    }
    // Only as far as the terrain hit: nothing behind it can be nearer.
    NearestRay ray(*impl_, origin, d, best, mask, hit_triggers);
    const glm::vec3 end = origin + d * best;
    // The box around the segment, sorted per axis because a ray may run backwards: from x = 5 with
    // d.x = -1 and best = 3, lo.x is 2 and hi.x is 5.
    const glm::vec3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    if (impl_->grid.suits(lo, hi))
        impl_->grid.visit(lo, hi, [&](detail::GridEntry& e) {
            ray.consider(*static_cast<Body*>(e.owner));
        });
    else
        impl_->broadphase.rayTest(bt(origin), bt(end), ray);
    if (ray.hit) {
        // The ray's range ended at the terrain hit, so a body found within it takes over without
        // another comparison.
        hit = ray.hit;
        best = ray.best();
        normal = ray.normal;
    }
    if (!hit) return std::nullopt;
    RaycastHit h;
    h.point = origin + d * best;
    h.normal = normal;
    h.distance = best;
    h.collider = hit->collider;
    h.game_object = hit->object;
    return h;
}

std::size_t Physics::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                 std::vector<RaycastHit>& out, LayerMask mask, QueryTriggers triggers) {
    // Cleared before any early return, so hits from an earlier cast are not left for the caller.
    out.clear();
    if (auto_sync_transforms) impl_->sync_all();
    impl_->flush();
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(max_distance > 0)) return 0;
    const glm::vec3 d = direction / len;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
    // Stays fixed, unlike best in raycast: a terrain hit must not hide the bodies behind it.
    const float length = std::min(max_distance, longest_ray);
    for (Body* t : impl_->terrains) {
        if (!impl_->pass(*t, mask, hit_triggers)) continue;
        float dist;
        glm::vec3 n;
        if (t->terrain_collider().raycast_surface(origin, d, length, dist, n)) {
            RaycastHit& h = out.emplace_back();
            h.point = origin + d * dist;
            h.normal = n;
            h.distance = dist;
            h.collider = t->collider;
            h.game_object = t->object;
        }
    }
    AllRay ray(*impl_, origin, d, length, mask, hit_triggers, out);
    const glm::vec3 end = origin + d * length;
    const glm::vec3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    if (impl_->grid.suits(lo, hi))
        impl_->grid.visit(lo, hi, [&](detail::GridEntry& e) { ray.consider(*static_cast<Body*>(e.owner)); });
    else
        impl_->broadphase.rayTest(bt(origin), bt(end), ray);
    // Terrain hits were added first and bodies in walk order, so the order by distance is made
    // here. Hits at equal distance end up in no fixed order.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::vector<RaycastHit> Physics::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                             LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    raycast_all(origin, direction, max_distance, out, mask, triggers);
    return out;
}

std::size_t Physics::overlap_sphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                    QueryTriggers triggers) {
    out.clear();
    if (auto_sync_transforms) impl_->sync_all();
    impl_->flush();
    // A zero radius is allowed and asks about a single point; negative and NaN radii find nothing.
    if (!(radius >= 0)) return 0;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
    for (Body* t : impl_->terrains) {
        const TerrainCollider& tc = t->terrain_collider();
        if (!impl_->pass(*t, mask, hit_triggers) || !tc.contains(center.x, center.z)) continue;
        glm::vec3 n;
        float h = tc.sample(center.x, center.z, n);
        // With a unit normal, n.y turns height above the surface into distance square to the
        // slope. At 1 above a 45 degree slope that is about 0.71, so a radius of 0.75 touches and
        // 0.5 does not. Below the surface the product is negative and any accepted radius counts.
        if ((center.y - h) * n.y <= radius) out.push_back(t->collider); // distance to the local plane
    }
    // The box only picks candidates: its corners lie outside the sphere, so sphere_overlaps has
    // the last word.
    impl_->near(center - glm::vec3(radius), center + glm::vec3(radius), [&](Body& b) {
        if (impl_->pass(b, mask, hit_triggers) && detail::sphere_overlaps(b.shape, center, radius)) out.push_back(b.collider);
    });
    return out.size();
}

std::vector<Collider*> Physics::overlap_sphere(const glm::vec3& center, float radius, LayerMask mask,
                                               QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlap_sphere(center, radius, out, mask, triggers);
    return out;
}

} // namespace engine
