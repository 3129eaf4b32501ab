/*
 * Moves character capsules by sweeping them through the Bullet world and sliding along what they
 * hit, without using the solver. A move first asks the grid whether anything solid is near: if so
 * the capsule walks or slides by sweeps, if not it simply advances. Terrain takes no part in the
 * sweeps; the capsule is instead lifted onto the sampled height after the motion. The result goes
 * back to the transform, the body and the controller's flags and velocity, and the next move uses
 * the grounded state to decide whether it may climb steps.
 */
#include "engine/physics/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::bt;
using detail::gl;

CollisionFlags CharacterController::move(const glm::vec3& delta) {
    Physics* p = registered_with();
    if (!p || !is_active_and_enabled()) return CollisionFlags::none;
    return p->move(*this, delta);
}

namespace {

constexpr glm::vec3 up{0.f, 1.f, 0.f};
constexpr float touch_tolerance = 1e-3f; // a foot this close to the ground stands on it

// What blocks a controller: solid colliders outside its own hierarchy on colliding layers.
bool blocks(const Physics::Impl& impl, const Body& self, const Body& other) {
    // Terrain is left out because Mover::terrain deals with it by sampling heights.
    if (&other == &self || other.terrain || other.inputs.trigger) return false;
    if (!impl.layers_collide(self.inputs.layer, other.inputs.layer)) return false;
    if (other.object == self.object) return false;
    const Transform &me = self.object->transform(), &it = other.object->transform();
    return !it.is_child_of(me) && !me.is_child_of(it);
}

// Keeps the nearest hit whose surface faces the motion. Returning the unchanged fraction ignores a
// hit, so a capsule touching a wall can still move away from it or along it.
struct SweepResult : btCollisionWorld::ConvexResultCallback {
    const Physics::Impl& impl;
    const Body& self;
    glm::vec3 motion;
    glm::vec3 normal{0.f};
    SweepResult(const Physics::Impl& i, const Body& s, const glm::vec3& m) : impl(i), self(s), motion(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Body* b = detail::body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!b || !blocks(impl, self, *b)) return false;
        detail::bring_up_to_date(*b); // Bullet reads its pose next
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        glm::vec3 g = gl(n);
        // A surface we are leaving does not stop us.
        if (glm::dot(g, motion) >= 0) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = g;
        }
        return m_closestHitFraction;
    }
};

// Holds the state of one move; the contact flags add up over all its sweeps and terrain tests.
struct Mover {
    Physics::Impl& impl;
    Body& self;
    float radius, half_segment, skin, slope_cos;
    CollisionFlags flags = CollisionFlags::none;

    // Sweeps the upright capsule and reports the first blocking hit. On false, fraction and normal
    // are not written, so callers must not read them.
    bool sweep(const glm::vec3& from, const glm::vec3& motion, float& fraction, glm::vec3& normal) {
        SweepResult result(impl, self, motion);
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(bt(from));
        b.setOrigin(bt(from + motion));
        impl.world->convexSweepTest(static_cast<const btConvexShape*>(self.bt_shape.get()), a, b, result);
        if (!result.hasHit()) return false;
        fraction = result.m_closestHitFraction;
        normal = result.normal;
        return true;
    }

    // Sorts a contact by how far its normal points up. With a slope limit of 45 degrees slope_cos
    // is about 0.71: a normal with y 0.8 is ground, 0.3 or -0.05 a side, and -0.5 a ceiling.
    void classify(const glm::vec3& n) {
        if (n.y >= slope_cos)
            flags |= CollisionFlags::below;
        else if (n.y <= -0.1f)
            flags |= CollisionFlags::above;
        else
            flags |= CollisionFlags::sides;
    }

    // Collide and slide: move, and on each hit keep going along the surface.
    glm::vec3 slide(glm::vec3 pos, const glm::vec3& motion) {
        glm::vec3 remaining = motion;
        glm::vec3 previous_normal(0.f);
        // The limit on passes ends the loop in tight corners; any motion still left is dropped.
        for (int pass = 0; pass < 4; ++pass) {
            float len = glm::length(remaining);
            if (len < 1e-5f) break;
            glm::vec3 dir = remaining / len;
            float fraction;
            glm::vec3 n;
            if (!sweep(pos, remaining, fraction, n)) {
                pos += remaining;
                break;
            }
            // Stops short of the surface by the skin, so the next sweep does not begin in contact.
            // A length of 1 hit at 0.5 with a skin of 0.05 travels 0.45 and keeps 0.55 for
            // sliding.
            float travel = std::max(0.f, len * fraction - skin);
            pos += dir * travel;
            classify(n);
            remaining = dir * (len - travel);
            float into = glm::dot(remaining, n);
            // Removes the part that points into the surface: (0.4, 0, -0.3) against the normal (0,
            // 0, 1) becomes (0.4, 0, 0).
            if (into < 0) remaining -= n * into;
            // Ground too steep to walk: it may let us slide down, never climb.
            if (n.y > 0 && n.y < slope_cos && remaining.y > 0 && motion.y <= 0) {
                remaining.y = 0;
                // With the rise gone, the rest could still push into the slope, so its horizontal
                // part against the slope is removed too.
                glm::vec3 h(n.x, 0, n.z);
                if (float hl = glm::length(h); hl > 1e-6f) {
                    h /= hl;
                    float push = glm::dot(remaining, h);
                    if (push < 0) remaining -= h * push;
                }
            }
            // In a crease between two surfaces: along the crease only.
            if (pass > 0 && glm::dot(remaining, previous_normal) < 0) {
                // The cross product of both normals runs along the crease. Two upright walls give
                // a vertical crease, so horizontal motion ends in their corner; parallel normals
                // give no direction, and the motion stops.
                glm::vec3 crease = glm::cross(previous_normal, n);
                float cl = glm::length(crease);
                remaining = cl > 1e-6f ? crease / cl * glm::dot(remaining, crease / cl) : glm::vec3(0.f);
            }
            previous_normal = n;
        }
        return pos;
    }

    // Up by the step offset, across, then down by as much again (plus any fall): kerbs and
    // stairs are climbed, flat ground comes out as a plain move.
    glm::vec3 walk(const glm::vec3& start, const glm::vec3& delta, float step) {
        float fraction;
        glm::vec3 n;
        float lifted = step;
        // A low ceiling shortens the lift, and the way down is shortened with it.
        if (sweep(start, up * step, fraction, n)) {
            lifted = std::max(0.f, step * fraction - skin);
            classify(n);
        }
        glm::vec3 p = slide(start + up * lifted, {delta.x, 0.f, delta.z});
        // With a step of 0.3 and a fall of 0.1 the way down is 0.4, so without ground the capsule
        // ends exactly 0.1 lower.
        float drop = lifted + std::max(0.f, -delta.y);
        if (drop > 0) {
            if (sweep(p, -up * drop, fraction, n)) {
                p -= up * std::max(0.f, drop * fraction - skin);
                if (n.y > 0.1f) flags |= CollisionFlags::below; // an edge under us is still footing
            } else {
                p -= up * drop;
            }
        }
        return p;
    }

    // Rests the capsule on any terrain under it; steep rises stop it like a wall.
    void terrain(glm::vec3& pos, const glm::vec3& moved) {
        for (Body* t : impl.terrains) {
            if (t->inputs.trigger || !impl.layers_collide(self.inputs.layer, t->inputs.layer)) continue;
            const TerrainCollider& tc = t->terrain_collider();
            if (!tc.valid()) continue;
            // The foot is the centre of the lower cap, not the lowest point of the capsule.
            glm::vec3 foot = pos - up * half_segment;
            if (!tc.contains(foot.x, foot.z)) continue;
            glm::vec3 n;
            float h = tc.sample(foot.x, foot.z, n);
            // A sphere touching a slope has its centre radius / n.y above the surface point
            // straight below it. A radius of 0.5 gives 0.5 on flat ground and 1 on a slope of 60
            // degrees; the lower bound on n.y keeps near-vertical ground from giving huge heights.
            float rest = h + radius / std::max(n.y, 0.05f);
            if (foot.y > rest + touch_tolerance) continue;
            if (n.y < slope_cos && foot.y < rest) {
                // The horizontal part of the normal points downhill, hence the minus signs. Only
                // the uphill share of the move is taken back: with uphill along x, a move of (0.3,
                // 0.2) keeps its 0.2 sideways. The ground is then sampled again at the new place.
                glm::vec2 uphill(-n.x, -n.z);
                float ul = glm::length(uphill);
                float along = ul > 1e-6f ? glm::dot(glm::vec2(moved.x, moved.z), uphill / ul) : 0.f;
                if (along > 0) {
                    glm::vec2 back = uphill / ul * along;
                    pos.x -= back.x;
                    pos.z -= back.y;
                    flags |= CollisionFlags::sides;
                    foot = pos - up * half_segment;
                    h = tc.sample(foot.x, foot.z, n);
                    rest = h + radius / std::max(n.y, 0.05f);
                }
            }
            // Only ever lifts the capsule; it is never pulled down to the ground.
            if (foot.y < rest) pos.y += rest - foot.y;
            flags |= CollisionFlags::below;
        }
    }
};

} // namespace

CollisionFlags Physics::move(CharacterController& cc, const glm::vec3& delta) {
    Body* b = cc.body_;
    Impl& im = *impl_;
    im.flush();
    if (!b || !b->bt_shape) return CollisionFlags::none;
    // Moved by code since the last sync (sizes are picked up at the next frame).
    if (detail::Pose p = detail::world_pose(b->object->transform()); !(p == b->pose)) {
        b->pose = p;
        b->shape = detail::world_shape(cc, p);
    }
    const detail::WorldShape& s = b->shape;
    // The sweeps work with the capsule's centre, so this distance is subtracted again before the
    // transform is written.
    const glm::vec3 offset = s.center - b->pose.position;
    const glm::vec3 start = s.center;
    // Read before this move stores its own flags, so it tells how the previous one ended.
    const bool was_grounded = cc.is_grounded();

    Mover m{im, *b, s.radius, s.half_segment, std::max(cc.skin_width, 1e-3f),
            std::cos(glm::radians(std::clamp(cc.slope_limit, 0.f, 90.f)))};
    const float step = std::max(0.f, cc.step_offset);

    // Sweeps only where something solid is near: open ground needs none.
    glm::vec3 reach(s.radius + m.skin + 0.01f, s.half_segment + s.radius + m.skin + step + 0.01f, s.radius + m.skin + 0.01f);
    glm::vec3 lo = glm::min(start, start + delta) - reach, hi = glm::max(start, start + delta) + reach;
    bool obstacles = false;
    im.near(lo, hi, [&](const Body& other) { obstacles = obstacles || blocks(im, *b, other); });

    glm::vec3 pos;
    if (obstacles) {
        // Steps are climbed only from the ground, without upward motion and with some horizontal
        // motion; a jump uses the plain slide.
        const bool walking = was_grounded && step > 0 && delta.y <= 0 && delta.x * delta.x + delta.z * delta.z > 1e-10f;
        pos = walking ? m.walk(start, delta, step) : m.slide(start, delta);
        m.terrain(pos, pos - start);
    } else {
        // Long moves walk the terrain in pieces so a ridge cannot be jumped through.
        float spacing = 1e9f;
        for (Body* t : im.terrains) spacing = std::min(spacing, t->terrain_collider().cell_size * 0.5f);
        float horizontal = std::sqrt(delta.x * delta.x + delta.z * delta.z);
        // Pieces are at most half the smallest cell, unless the limit of 64 is reached. With cells
        // of 1, a move of 1.2 is cut into 3 pieces of 0.4; without terrain one piece is enough.
        int pieces = spacing < 1e9f ? std::clamp(int(std::ceil(horizontal / spacing)), 1, 64) : 1;
        glm::vec3 piece = delta / float(pieces);
        pos = start;
        for (int i = 0; i < pieces; ++i) {
            pos += piece;
            m.terrain(pos, piece);
        }
    }

    Transform& t = b->object->transform();
    t.set_position(pos - offset);
    // Read back from the transform, so that the next comparison finds the same pose and does not
    // take this move for a change made elsewhere.
    b->pose = detail::world_pose(t);
    b->shape = detail::world_shape(cc, b->pose);
    im.place(*b);

    cc.flags_ = m.flags;
    double dt = world_.time().delta();
    // Measured from the distance really covered, so a blocked controller reports no speed: 0.05 in
    // 0.01 seconds gives 5. A frame without time gives zero instead of a division by zero.
    cc.velocity_ = dt > 0 ? (b->shape.center - start) / float(dt) : glm::vec3(0.f);
    return m.flags;
}

} // namespace engine
