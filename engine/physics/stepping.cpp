// Stepping the simulation and turning touching pairs into contact-begin events.

#include <algorithm>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::bt;
using detail::gl;

namespace {

constexpr float contact_offset = 0.01f; // points this close count as touching

} // namespace

// --- stepping and contacts -----------------------------------------------------------------------

void Physics::Impl::step(float dt) {
    // The order matters: moves, velocities and forces go in, Bullet steps, poses and velocities
    // come back, and contacts are told last, so hooks see where the bodies ended up.
    sync_all();
    for (Body* b : dynamics) {
        btRigidBody* r = b->rigid();
        Rigidbody* rb = b->rigidbody.get();
        if (!r || !rb) continue;
        // written_velocity_ holds what the last step read back, so a difference means velocity was
        // set since. Writing equal values too would wake sleeping bodies at every step.
        if (rb->velocity != rb->written_velocity_) {
            r->setLinearVelocity(bt(rb->velocity));
            r->activate(true);
        }
        if (rb->angular_velocity != rb->written_angular_) {
            r->setAngularVelocity(bt(rb->angular_velocity));
            r->activate(true);
        }
        if (rb->pending_force_ != glm::vec3(0.f)) {
            r->applyCentralForce(bt(rb->pending_force_));
            r->activate(true);
        }
        if (rb->pending_impulse_ != glm::vec3(0.f)) {
            r->applyCentralImpulse(bt(rb->pending_impulse_));
            r->activate(true);
        }
        // Forces and impulses last one step; left in place they would be applied again at the
        // next.
        rb->pending_force_ = rb->pending_impulse_ = glm::vec3(0.f);
    }

    // Fast bodies sweep ahead of themselves inside the step: what they may meet must be current.
    struct Refresh : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            detail::bring_up_to_date(p);
            return true;
        }
    } refresh;
    for (Body* b : dynamics)
        if (btRigidBody* r = b->rigid()) {
            btVector3 mn, mx;
            r->getAabb(mn, mx);
            // The speed is taken without its sign, so the box grows both ways: 20 units per second
            // along x with dt = 0.02 gives 0.4 + 0.1 = 0.5 on either side.
            const btVector3 reach = r->getLinearVelocity().absolute() * dt + btVector3(0.1f, 0.1f, 0.1f);
            broadphase.passive_test(mn - reach, mx + reach, refresh);
        }

    // Zero substeps makes Bullet take one step of exactly dt, with no time carried over to the
    // next call.
    world->stepSimulation(dt, 0, dt);

    for (Body* b : dynamics) {
        btRigidBody* r = b->rigid();
        Rigidbody* rb = b->rigidbody.get();
        if (!r || !rb) continue;
        // A sleeping body has not moved, so its transform is left unwritten.
        if (r->isActive()) {
            const btTransform& tr = r->getWorldTransform();
            glm::quat rot = gl(tr.getRotation());
            // Bullet's origin is the collider's centre, not the object's. With centre (0, 1, 0),
            // scale 2 and no rotation, a body at y = 5 puts the object at y = 3.
            glm::vec3 pos = gl(tr.getOrigin()) - rot * (b->pose.scale * b->collider->center);
            Transform& t = b->object->transform();
            t.set_rotation(rot);
            t.set_position(pos);
            // Pose, shape and grid entry follow at once, since queries test b.shape and find
            // bodies through the grid.
            b->pose = detail::world_pose(t);
            b->shape = detail::world_shape(*b->collider, b->pose);
            regrid(*b);
        }
        rb->velocity = rb->written_velocity_ = gl(r->getLinearVelocity());
        rb->angular_velocity = rb->written_angular_ = gl(r->getAngularVelocity());
    }
    collect_contacts();
    deliver_contacts();
}

void Physics::Impl::collect_contacts() {
    pending.clear();
    pairs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while two boxes overlap, so one without points is not a touch.
        if (points == 0) continue;
        Body* a = detail::body_of(m->getBody0());
        Body* b = detail::body_of(m->getBody1());
        if (!a || !b) continue;
        // The smaller id goes in the high half, so ids 7 and 3 give the same key in either order.
        std::uint64_t key = a->id < b->id ? (std::uint64_t(a->id) << 32 | b->id) : (std::uint64_t(b->id) << 32 | a->id);
        // Beginning takes a point within contact_offset, but going on takes only some point in the
        // manifold, so a pair hovering around the offset does not begin again and again.
        if (std::binary_search(previous_pairs.begin(), previous_pairs.end(), key)) {
            pairs.push_back(key); // still touching: no new event
            continue;
        }
        int best = -1;
        for (int k = 0; k < points; ++k) {
            float d = m->getContactPoint(k).getDistance();
            // Distances are negative where shapes sink into each other, so the deepest point wins.
            if (d <= contact_offset && (best < 0 || d < m->getContactPoint(best).getDistance())) best = k;
        }
        // Close but not touching: the key is not recorded, so the pair can still begin at a later
        // step.
        if (best < 0) continue;
        pairs.push_back(key);
        const btManifoldPoint& p = m->getContactPoint(best);
        glm::vec3 va(0.f), vb(0.f);
        if (btRigidBody* r = a->rigid()) va = gl(r->getLinearVelocity());
        if (btRigidBody* r = b->rigid()) vb = gl(r->getLinearVelocity());
        pending.push_back({a->collider, b->collider, gl(p.getPositionWorldOnA()), gl(p.getPositionWorldOnB()),
                           gl(p.m_normalWorldOnB), va - vb, a->inputs.trigger || b->inputs.trigger});
    }
    // The binary search at the next step needs these keys sorted.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    pairs.swap(previous_pairs);
}

void Physics::Impl::deliver(Collider& self, Collider& other, const PendingContact& p, bool self_is_a) {
    Contact c;
    c.other = &other.game_object();
    c.other_tag = other.game_object().tag();
    c.other_collider = &other;
    c.this_collider = &self;
    c.point = self_is_a ? p.point_on_b : p.point_on_a;
    // Bullet's normal points from B towards A. Turned round for B, it points from the other
    // collider towards self on both sides. The velocity is likewise self's minus the other's: if
    // only A moves, at (3, 0, 0), B is told (-3, 0, 0).
    c.normal = self_is_a ? p.normal_on_b : -p.normal_on_b;
    c.relative_velocity = self_is_a ? p.relative_velocity : -p.relative_velocity;
    c.is_trigger = p.trigger;
    GameObject& o = self.game_object();
    World& w = o.world();
    // By index: a hook may add components.
    for (std::size_t i = 1; i < o.components().size(); ++i) {
        Component& comp = *o.components()[i];
        if (comp.is_active_and_enabled()) w.guarded(comp, "on_contact", [&] { comp.on_contact(c); });
    }
}

void Physics::Impl::deliver_contacts() {
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // A copy, so the contact stays whole whatever a hook does to the list.
        const PendingContact p = pending[i];
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || !a->is_active_and_enabled() || !b->is_active_and_enabled()) continue;
        deliver(*a, *b, p, true);
        // The first hook may have destroyed or switched off either collider, so both are looked up
        // again before the other side is told.
        a = p.a.get();
        b = p.b.get();
        if (!a || !b || !a->is_active_and_enabled() || !b->is_active_and_enabled()) continue;
        deliver(*b, *a, p, false);
    }
    pending.clear();
}
} // namespace engine
