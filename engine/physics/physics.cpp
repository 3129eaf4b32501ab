#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/log.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::BodyInputs;
using detail::BodyKind;

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

constexpr float longest_ray = 1.0e6f;
constexpr float contact_offset = 0.01f; // points this close count as touching

// Visits the broadphase leaves a ray passes through.
struct RayVisitor : btBroadphaseRayCallback {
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
    void consider(Body& b) {
        if (b.terrain || !impl.pass(b, mask, triggers)) return;
        float t;
        glm::vec3 n;
        if (detail::ray_shape(b.shape, o, d, limit, t, n)) on_hit(b, t, n);
    }
    virtual void on_hit(Body& b, float t, const glm::vec3& n) = 0;
};

struct NearestRay final : FilteredRay {
    Body* hit = nullptr;
    glm::vec3 normal{0.f};

    using FilteredRay::FilteredRay;
    float best() const noexcept { return limit; }
    void on_hit(Body& b, float t, const glm::vec3& n) override {
        if (t < limit || !hit) {
            limit = t;
            hit = &b;
            normal = n;
        }
    }
};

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

float damping(float drag) { return drag > 0 ? 1.f - std::exp(-drag) : 0.f; }

} // namespace

// --- pair filter --------------------------------------------------------------------------------

bool detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    Body* a = body_of(static_cast<const btCollisionObject*>(pa->m_clientObject));
    Body* b = body_of(static_cast<const btCollisionObject*>(pb->m_clientObject));
    return a && b && impl->pair_allowed(*a, *b);
}

bool Physics::Impl::pair_allowed(const Body& a, const Body& b) const noexcept {
    if (a.object == b.object || !layers_collide(a.inputs.layer, b.inputs.layer)) return false;
    const bool a_dynamic = a.inputs.kind == BodyKind::dynamic, b_dynamic = b.inputs.kind == BodyKind::dynamic;
    if (a_dynamic || b_dynamic) {
        // A body does not collide with colliders of its own hierarchy.
        const Transform &ta = a.object->transform(), &tb = b.object->transform();
        return !ta.is_child_of(tb) && !tb.is_child_of(ta);
    }
    if (a.terrain || b.terrain) return false;
    if (a.inputs.kind == BodyKind::fixed && b.inputs.kind == BodyKind::fixed) return false;
    return a.inputs.trigger || b.inputs.trigger;
}

// --- bodies -------------------------------------------------------------------------------------

Physics::Impl::Impl(Physics& o) : owner(o) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(bt(owner.gravity()));
    world->setForceUpdateAllAabbs(false); // moved bodies update their own boxes
    // New pairs are found once per step for all moved boxes, not by a tree query per move:
    // thousands of animal parts move every frame, and pairs matter only at the step.
    broadphase.m_deferedcollide = true;
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    std::fill(std::begin(collide_matrix), std::end(collide_matrix), 0xFFFFFFFFu);
    pairs.reserve(256);
    previous_pairs.reserve(256);
    pending.reserve(64);
}

Physics::Impl::~Impl() {
    for (auto& b : bodies) {
        unbuild(*b);
        b->collider->body_ = nullptr;
        b->collider->physics_ = nullptr;
    }
    bodies.clear();
    world.reset();
}

BodyInputs Physics::Impl::gather(const Body& b) const {
    BodyInputs in;
    const Collider& c = *b.collider;
    in.trigger = c.is_trigger;
    in.layer = b.object->layer();
    in.center = c.center;
    in.scale = b.pose.scale;
    switch (c.collider_type()) {
    case ColliderType::box:
        in.dims = glm::vec4(static_cast<const BoxCollider&>(c).size, 0.f);
        break;
    case ColliderType::sphere:
        in.dims.x = static_cast<const SphereCollider&>(c).radius;
        break;
    case ColliderType::capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        in.dims = {cap.radius, cap.height, float(cap.direction), 0.f};
        break;
    }
    case ColliderType::character: {
        const auto& cc = static_cast<const CharacterController&>(c);
        in.dims = {cc.radius, cc.height, 0.f, 0.f};
        in.kind = BodyKind::controller;
        return in;
    }
    case ColliderType::terrain: {
        const auto& t = static_cast<const TerrainCollider&>(c);
        in.scale = glm::vec3(1.f);
        in.center = glm::vec3(0.f);
        in.rows = t.rows;
        in.columns = t.columns;
        in.cell = t.cell_size;
        in.revision = t.revision();
        in.data = t.heights.data();
        in.size = t.heights.size();
        return in;
    }
    }
    if (const Rigidbody* rb = b.rigidbody.get(); rb && rb->is_active_and_enabled()) {
        in.kind = rb->is_kinematic || !b.first_collider ? BodyKind::kinematic : BodyKind::dynamic;
        if (in.kind == BodyKind::dynamic) {
            in.mass = rb->mass;
            in.drag = rb->drag;
            in.angular_drag = rb->angular_drag;
            in.use_gravity = rb->use_gravity;
        }
    }
    return in;
}

void Physics::Impl::place(Body& b) {
    regrid(b);
    if (!b.bt_object) return;
    btTransform tr;
    tr.setIdentity();
    if (b.terrain) {
        const TerrainCollider& t = b.terrain_collider();
        glm::vec3 size = t.size();
        tr.setOrigin(bt(b.shape.center + glm::vec3(size.x * 0.5f, (t.min_height() + t.max_height()) * 0.5f, size.z * 0.5f)));
    } else {
        tr.setOrigin(bt(b.shape.center));
        tr.setRotation(bt(b.shape.rotation));
    }
    if (btRigidBody* r = b.rigid()) {
        r->setCenterOfMassTransform(tr);
        r->activate(true);
    } else {
        b.bt_object->setWorldTransform(tr);
    }
    if (!b.in_world) return;
    // Everything the solver does not move keeps a loose broadphase box, so the small moves of
    // walking animals and their swinging parts need no broadphase update most frames.
    if (b.inputs.kind != BodyKind::dynamic) {
        btVector3 mn, mx;
        b.bt_shape->getAabb(tr, mn, mx);
        if (b.loose && b.loose_min.x() <= mn.x() && b.loose_min.y() <= mn.y() && b.loose_min.z() <= mn.z() &&
            b.loose_max.x() >= mx.x() && b.loose_max.y() >= mx.y() && b.loose_max.z() >= mx.z())
            return;
        const btVector3 slack(0.3f, 0.3f, 0.3f);
        b.loose_min = mn - slack;
        b.loose_max = mx + slack;
        b.loose = true;
        broadphase.setAabb(b.bt_object->getBroadphaseHandle(), b.loose_min, b.loose_max, &dispatcher);
        return;
    }
    world->updateSingleAabb(b.bt_object.get());
}

void Physics::Impl::build(Body& b) {
    const BodyInputs& in = b.inputs;
    b.shape = detail::world_shape(*b.collider, b.pose);
    const detail::WorldShape& s = b.shape;
    switch (b.collider->collider_type()) {
    case ColliderType::box: {
        auto box = std::make_unique<btBoxShape>(bt(glm::max(s.half_extents, glm::vec3(1e-4f))));
        float smallest = std::min({s.half_extents.x, s.half_extents.y, s.half_extents.z});
        box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
        b.bt_shape = std::move(box);
        break;
    }
    case ColliderType::sphere:
        b.bt_shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
        break;
    case ColliderType::capsule: {
        int axis = std::clamp(int(in.dims.z), 0, 2);
        float r = std::max(s.radius, 1e-4f), h = 2.f * s.half_segment;
        if (axis == 0)
            b.bt_shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 2)
            b.bt_shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
            b.bt_shape = std::make_unique<btCapsuleShape>(r, h);
        break;
    }
    case ColliderType::character:
        b.bt_shape = std::make_unique<btCapsuleShape>(std::max(s.radius, 1e-4f), 2.f * s.half_segment);
        break;
    case ColliderType::terrain: {
        const TerrainCollider& t = b.terrain_collider();
        if (!t.valid()) {
            if (t.heights.empty() && t.rows == 0 && t.columns == 0) return; // nothing to say about nothing
            log::error("TerrainCollider on " + b.object->path() + ": " + std::to_string(t.heights.size()) + " heights for " +
                       std::to_string(t.rows) + " × " + std::to_string(t.columns) + " samples and cell size " +
                       std::to_string(t.cell_size) + "; it has no surface");
            return;
        }
        b.height_data = t.heights;
        auto hf = std::make_unique<btHeightfieldTerrainShape>(t.columns, t.rows, b.height_data.data(), btScalar(1),
                                                              btScalar(t.min_height()), btScalar(t.max_height()), 1,
                                                              PHY_FLOAT, false);
        hf->setLocalScaling(btVector3(t.cell_size, 1.f, t.cell_size));
        b.bt_shape = std::move(hf);
        break;
    }
    }

    if (in.kind == BodyKind::dynamic) {
        float mass = std::max(in.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        b.bt_shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.bt_shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(damping(in.drag), damping(in.angular_drag));
        if (!in.use_gravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Small fast bodies (thrown or fired) must not pass through walls between steps.
        btVector3 mn, mx;
        btTransform id;
        id.setIdentity();
        b.bt_shape->getAabb(id, mn, mx);
        float extent = (mx - mn).minAxis() >= 0 ? (mx - mn)[(mx - mn).minAxis()] : 0.1f;
        body->setCcdMotionThreshold(extent * 0.5f);
        body->setCcdSweptSphereRadius(extent * 0.4f);
        b.bt_object = std::move(body);
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(b.bt_shape.get());
        obj->setCollisionFlags(in.kind == BodyKind::fixed ? btCollisionObject::CF_STATIC_OBJECT
                                                          : btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->forceActivationState(DISABLE_SIMULATION); // placed by us, never by the solver
        b.bt_object = std::move(obj);
    }
    if (in.trigger)
        b.bt_object->setCollisionFlags(b.bt_object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.bt_object->setUserPointer(&b);
    place(b);
    if (btRigidBody* r = b.rigid()) {
        world->addRigidBody(r, 1, -1);
        if (!in.use_gravity) r->setGravity(btVector3(0, 0, 0));
        if (Rigidbody* rb = b.rigidbody.get()) {
            r->setLinearVelocity(bt(rb->velocity));
            r->setAngularVelocity(bt(rb->angular_velocity));
            rb->written_velocity_ = rb->velocity;
            rb->written_angular_ = rb->angular_velocity;
        }
        dynamics.push_back(&b);
    } else {
        world->addCollisionObject(b.bt_object.get(), 1, -1);
    }
    b.in_world = true;
    if (in.kind == BodyKind::controller) place(b);
}

void Physics::Impl::unbuild(Body& b) {
    if (b.bt_object && b.in_world) {
        if (btRigidBody* r = b.rigid())
            world->removeRigidBody(r);
        else
            world->removeCollisionObject(b.bt_object.get());
    }
    std::erase(dynamics, &b);
    grid.remove(b.grid);
    b.in_world = false;
    b.loose = false;
    b.bt_object.reset();
    b.bt_shape.reset();
    b.height_data.clear();
}

void Physics::Impl::sync(Body& b) {
    if (b.pending) return;
    detail::Pose p = detail::world_pose(b.object->transform());
    if (b.terrain) p.rotation = glm::quat(1, 0, 0, 0), p.scale = glm::vec3(1.f);
    const bool moved = !(p == b.pose);
    const bool rescaled = p.scale != b.pose.scale;
    b.pose = p;
    // A new scale makes new shapes; other settings are re-read once a frame (refresh_inputs).
    if (rescaled) {
        BodyInputs in = gather(b);
        if (!(in == b.inputs)) {
            unbuild(b);
            b.inputs = in;
            build(b);
            return;
        }
    }
    if (moved) {
        b.shape = detail::world_shape(*b.collider, p);
        place(b);
    }
}

void Physics::Impl::flush_unbuilt() {
    for (std::size_t i = 0; i < unbuilt.size(); ++i) {
        Body& b = *unbuilt[i];
        b.pending = false;
        b.pose = detail::world_pose(b.object->transform());
        if (b.terrain) b.pose.rotation = glm::quat(1, 0, 0, 0), b.pose.scale = glm::vec3(1.f);
        b.inputs = gather(b);
        build(b);
        if (b.terrain) terrains.push_back(&b);
    }
    unbuilt.clear();
}

void Physics::Impl::sync_all() {
    flush();
    World& w = owner.world_;
    const std::vector<Transform*>& moved = w.moved_transforms();
    if (moved.empty()) return;
    ++sync_pass;
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (Transform* t = moved[i]) sync_below(*t);
    w.clear_moved_transforms();
}

void Physics::Impl::sync_below(Transform& t) {
    for (Body* b = static_cast<Body*>(t.physics_link); b; b = b->next_on_object)
        if (b->synced != sync_pass) {
            b->synced = sync_pass;
            ++synced_count;
            sync(*b);
        }
    for (Transform* c : t.children()) sync_below(*c);
}

void Physics::Impl::refresh_inputs() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Body& b = *bodies[i];
        if (b.pending) continue;
        BodyInputs in = gather(b);
        if (in == b.inputs) continue;
        unbuild(b);
        b.inputs = in;
        build(b);
    }
}

// --- stepping and contacts -----------------------------------------------------------------------

void Physics::Impl::step(float dt) {
    sync_all();
    for (Body* b : dynamics) {
        btRigidBody* r = b->rigid();
        Rigidbody* rb = b->rigidbody.get();
        if (!r || !rb) continue;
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
        rb->pending_force_ = rb->pending_impulse_ = glm::vec3(0.f);
    }

    world->stepSimulation(dt, 0, dt);

    for (Body* b : dynamics) {
        btRigidBody* r = b->rigid();
        Rigidbody* rb = b->rigidbody.get();
        if (!r || !rb) continue;
        if (r->isActive()) {
            const btTransform& tr = r->getWorldTransform();
            glm::quat rot = gl(tr.getRotation());
            glm::vec3 pos = gl(tr.getOrigin()) - rot * (b->pose.scale * b->collider->center);
            Transform& t = b->object->transform();
            t.set_rotation(rot);
            t.set_position(pos);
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
        if (points == 0) continue;
        Body* a = detail::body_of(m->getBody0());
        Body* b = detail::body_of(m->getBody1());
        if (!a || !b) continue;
        std::uint64_t key = a->id < b->id ? (std::uint64_t(a->id) << 32 | b->id) : (std::uint64_t(b->id) << 32 | a->id);
        if (std::binary_search(previous_pairs.begin(), previous_pairs.end(), key)) {
            pairs.push_back(key); // still touching: no new event
            continue;
        }
        int best = -1;
        for (int k = 0; k < points; ++k) {
            float d = m->getContactPoint(k).getDistance();
            if (d <= contact_offset && (best < 0 || d < m->getContactPoint(best).getDistance())) best = k;
        }
        if (best < 0) continue;
        pairs.push_back(key);
        const btManifoldPoint& p = m->getContactPoint(best);
        glm::vec3 va(0.f), vb(0.f);
        if (btRigidBody* r = a->rigid()) va = gl(r->getLinearVelocity());
        if (btRigidBody* r = b->rigid()) vb = gl(r->getLinearVelocity());
        pending.push_back({a->collider, b->collider, gl(p.getPositionWorldOnA()), gl(p.getPositionWorldOnB()),
                           gl(p.m_normalWorldOnB), va - vb, a->inputs.trigger || b->inputs.trigger});
    }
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
        const PendingContact p = pending[i];
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || !a->is_active_and_enabled() || !b->is_active_and_enabled()) continue;
        deliver(*a, *b, p, true);
        a = p.a.get();
        b = p.b.get();
        if (!a || !b || !a->is_active_and_enabled() || !b->is_active_and_enabled()) continue;
        deliver(*b, *a, p, false);
    }
    pending.clear();
}

// --- Physics ------------------------------------------------------------------------------------

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
    world_.track_moved_transforms(true);
}

Physics::~Physics() {
    // Bodies' links on transforms that outlive us.
    for (auto& b : impl_->bodies) b->object->transform().physics_link = nullptr;
    world_.track_moved_transforms(false);
}

void Physics::set_gravity(const glm::vec3& g) {
    gravity_ = g;
    impl_->world->setGravity(bt(g));
    for (Body* b : impl_->dynamics)
        if (!b->inputs.use_gravity) b->rigid()->setGravity(btVector3(0, 0, 0));
}

void Physics::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warning("ignore_layer_collision: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both in 0..31");
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->collide_matrix[x] &= ~(1u << y);
        else
            impl_->collide_matrix[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Pairs already found were let in under the old rule: find them again.
    for (auto& body : impl_->bodies) {
        if (body->inputs.layer != a && body->inputs.layer != b) continue;
        impl_->unbuild(*body);
        impl_->build(*body);
    }
}

bool Physics::layers_collide(int a, int b) const noexcept {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && impl_->layers_collide(a, b);
}

void Physics::sync_transforms() { impl_->sync_all(); }

std::size_t Physics::collider_count() const noexcept { return impl_->bodies.size(); }

std::size_t Physics::last_sync_count() const noexcept { return impl_->synced_count; }

// Moves by marks; settings changed in place (a collider's size, the trigger flag, the layer)
// once a frame.
void Physics::before_frame() {
    impl_->synced_count = 0;
    impl_->sync_all();
    impl_->refresh_inputs();
}

void Physics::fixed_step(double dt) {
    if (!(dt > 0)) return;
    impl_->step(float(dt));
}

void Physics::add(Collider& c) {
    if (c.body_) return;
    auto owned = std::make_unique<Body>();
    Body& b = *owned;
    b.collider = &c;
    b.object = &c.game_object();
    b.grid.owner = &b;
    b.id = impl_->next_id++;
    b.index = std::uint32_t(impl_->bodies.size());
    b.terrain = c.collider_type() == ColliderType::terrain;
    Rigidbody* rb = b.object->get_component<Rigidbody>();
    b.rigidbody = rb && rb->is_active_and_enabled() ? rb : nullptr;
    b.first_collider = b.object->get_component<Collider>() == &c;
    impl_->bodies.push_back(std::move(owned));
    impl_->unbuilt.push_back(&b); // built at the next query, move or step
    Transform& t = b.object->transform();
    b.next_on_object = static_cast<Body*>(t.physics_link);
    t.physics_link = &b;
    c.body_ = &b;
    c.physics_ = this;
}

void Physics::remove(Collider& c) {
    Body* b = c.body_;
    if (!b) return;
    impl_->unbuild(*b);
    std::erase(impl_->terrains, b);
    Transform& t = b->object->transform();
    if (t.physics_link == b)
        t.physics_link = b->next_on_object;
    else
        for (Body* p = static_cast<Body*>(t.physics_link); p; p = p->next_on_object)
            if (p->next_on_object == b) {
                p->next_on_object = b->next_on_object;
                break;
            }
    if (b->pending) std::erase(impl_->unbuilt, b);
    auto& list = impl_->bodies;
    std::uint32_t at = b->index;
    if (at + 1 != list.size()) {
        std::swap(list[at], list.back());
        list[at]->index = at;
    }
    list.pop_back(); // frees the body
    c.body_ = nullptr;
    c.physics_ = nullptr;
}

void Physics::refresh(GameObject& object) {
    Rigidbody* rb = object.get_component<Rigidbody>();
    for (const auto& comp : object.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->body_) continue;
        Body& b = *c->body_;
        b.rigidbody = rb && rb->is_active_and_enabled() ? rb : nullptr;
        impl_->sync(b);
        if (b.pending) continue;
        BodyInputs in = impl_->gather(b);
        if (in == b.inputs) continue;
        impl_->unbuild(b);
        b.inputs = in;
        impl_->build(b);
    }
}

// --- queries ------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                           LayerMask mask, QueryTriggers triggers) {
    if (auto_sync_transforms) impl_->sync_all();
    impl_->flush();
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(max_distance > 0)) return std::nullopt;
    const glm::vec3 d = direction / len;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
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
    const glm::vec3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    if (impl_->grid.suits(lo, hi))
        impl_->grid.visit(lo, hi, [&](detail::GridEntry& e) {
            ray.consider(*static_cast<Body*>(e.owner));
        });
    else
        impl_->broadphase.rayTest(bt(origin), bt(end), ray);
    if (ray.hit) {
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
    out.clear();
    if (auto_sync_transforms) impl_->sync_all();
    impl_->flush();
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(max_distance > 0)) return 0;
    const glm::vec3 d = direction / len;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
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
    if (!(radius >= 0)) return 0;
    const bool hit_triggers = triggers == QueryTriggers::use_global ? queries_hit_triggers_ : triggers == QueryTriggers::collide;
    for (Body* t : impl_->terrains) {
        const TerrainCollider& tc = t->terrain_collider();
        if (!impl_->pass(*t, mask, hit_triggers) || !tc.contains(center.x, center.z)) continue;
        glm::vec3 n;
        float h = tc.sample(center.x, center.z, n);
        if ((center.y - h) * n.y <= radius) out.push_back(t->collider); // distance to the local plane
    }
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
