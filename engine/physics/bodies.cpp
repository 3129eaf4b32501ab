// Bodies: building the Bullet side of each collider, placing it, and picking up moved
// transforms and changed settings.

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/log.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::BodyInputs;
using detail::BodyKind;
using detail::bt;

namespace {

// Bullet scales velocity by (1 - damping) to the power of the step time, so this form makes speed
// fall as exp(-drag * t). A drag of 1 gives about 0.63, leaving 37% of the speed after one second;
// zero or negative drag gives no damping.
float damping(float drag) { return drag > 0 ? 1.f - std::exp(-drag) : 0.f; }

// Solid bodies the solver does not move pair only with dynamic bodies and triggers (see
// pair_allowed), so they wait in the passive tree for those to come looking.
int broadphase_group(const Body& b) {
    using detail::SplitBroadphase;
    if (b.terrain) return 1; // meets dynamic bodies alone, in the active tree
    if (b.inputs.kind == BodyKind::dynamic || b.inputs.trigger) return 1 | SplitBroadphase::seeker_group;
    return 1 | SplitBroadphase::passive_group;
}

} // namespace

// --- pair filter --------------------------------------------------------------------------------

bool detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    // Both proxies must lead back to a Body before the rules in pair_allowed are asked.
    Body* a = body_of(static_cast<const btCollisionObject*>(pa->m_clientObject));
    Body* b = body_of(static_cast<const btCollisionObject*>(pb->m_clientObject));
    return a && b && impl->pair_allowed(*a, *b);
}

// Decides whether two bodies may form a pair, for contacts and triggers alike. The order of the
// tests matters: a dynamic body settles the answer by hierarchy alone, so terrain is refused only
// against bodies that are not dynamic. What is left needs a trigger on at least one side and
// something other than two fixed bodies: a fixed trigger meets a kinematic body, but not a fixed
// wall.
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
    // The world keeps pointers to these four members and owns none of them, so they must outlive
    // it.
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(bt(owner.gravity()));
    world->setForceUpdateAllAabbs(false); // moved bodies update their own boxes
    // New pairs are found once per step for all moved boxes, not by a tree query per move:
    // thousands of animal parts move every frame, and pairs matter only at the step.
    broadphase.set_deferred(true);
    // Passive bodies move without telling Bullet (see place), so their transform is written when a
    // pair is about to need it.
    broadphase.on_meet = [](btBroadphaseProxy* passive) { detail::bring_up_to_date(passive); };
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Every bit set: at the start each layer collides with all 32.
    std::fill(std::begin(collide_matrix), std::end(collide_matrix), 0xFFFFFFFFu);
    pairs.reserve(256);
    previous_pairs.reserve(256);
    pending.reserve(64);
}

// Bodies leave the world while it still exists, and each collider loses its pointers back here, so
// a collider that lives longer does not reach a destroyed body. The world then goes before the
// dispatcher, broadphase and solver it refers to.
Physics::Impl::~Impl() {
    for (auto& b : bodies) {
        unbuild(*b);
        b->collider->body_ = nullptr;
        b->collider->physics_ = nullptr;
    }
    bodies.clear();
    world.reset();
}

// Takes a snapshot of the settings the Bullet object depends on. sync and refresh_inputs compare
// it with the stored one and rebuild on a difference, so a setting that should take effect after
// the build has to be included here. The scale comes from b.pose, which must be up to date first.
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
        // A controller returns before the Rigidbody is looked at, so a Rigidbody on the same
        // object never makes it dynamic.
        in.kind = BodyKind::controller;
        return in;
    }
    case ColliderType::terrain: {
        const auto& t = static_cast<const TerrainCollider&>(c);
        // Terrain ignores scale and center, so neither may cause a rebuild. The heights are
        // represented by address, count and revision instead of being compared one by one.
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
        // Of several colliders on one object only the first can be dynamic; the others follow the
        // transform as kinematic bodies.
        in.kind = rb->is_kinematic || !b.first_collider ? BodyKind::kinematic : BodyKind::dynamic;
        // Mass, drag and gravity are filled in for dynamic bodies alone, so changing them on a
        // kinematic one does not rebuild it.
        if (in.kind == BodyKind::dynamic) {
            in.mass = rb->mass;
            in.drag = rb->drag;
            in.angular_drag = rb->angular_drag;
            in.use_gravity = rb->use_gravity;
        }
    }
    return in;
}

// Carries b.shape, which the caller must have updated, into the grid, the Bullet object and the
// broadphase. The grid comes first because it also serves bodies without a Bullet object, such as
// a terrain with no valid surface that is moved.
void Physics::Impl::place(Body& b) {
    const Bounds box = regrid(b);
    if (!b.bt_object) return;
    if (b.passive && b.in_world) {
        // Bullet reads this one only for a pair or a sweep, and is brought up to date then;
        // the broadphase box comes from our own bounds (exact, so a hair is added).
        b.bullet_stale = true;
        const btVector3 mn = bt(box.min() - glm::vec3(0.01f)), mx = bt(box.max() + glm::vec3(0.01f));
        loosen(b, mn, mx);
        return;
    }
    b.bullet_stale = false;
    btTransform tr;
    tr.setIdentity();
    if (b.terrain) {
        const TerrainCollider& t = b.terrain_collider();
        glm::vec3 size = t.size();
        // Bullet puts the origin of a height field in the middle of its box, vertically as well. A
        // terrain 100 by 100 with heights from 0 to 10 is therefore shifted by (50, 5, 50).
        tr.setOrigin(bt(b.shape.center + glm::vec3(size.x * 0.5f, (t.min_height() + t.max_height()) * 0.5f, size.z * 0.5f)));
    } else {
        tr.setOrigin(bt(b.shape.center));
        tr.setRotation(bt(b.shape.rotation));
    }
    if (btRigidBody* r = b.rigid()) {
        r->setCenterOfMassTransform(tr);
        // A sleeping body would otherwise stay asleep at its new place.
        r->activate(true);
    } else {
        b.bt_object->setWorldTransform(tr);
    }
    // Before the body is added there is no broadphase proxy to update; adding it to the world
    // computes the first box.
    if (!b.in_world) return;
    // Everything the solver does not move keeps a loose broadphase box, so the small moves of
    // walking animals and their swinging parts need no broadphase update most frames.
    if (b.inputs.kind != BodyKind::dynamic) {
        btVector3 mn, mx;
        b.bt_shape->getAabb(tr, mn, mx);
        loosen(b, mn, mx);
        return;
    }
    // Dynamic bodies get an exact box, and it is updated here because the world no longer
    // refreshes every box by itself.
    world->updateSingleAabb(b.bt_object.get());
}

// Keeps the stored box as long as it still contains the exact one, and otherwise writes a new one
// with room on all sides. With a room of 1, an extent of 0 to 1 is stored as -1 to 2: moving by
// 0.8 changes nothing, while moving by 1.2 reaches 2.2 and stores 0.2 to 3.2. The body must be in
// the world, since its proxy is used.
void Physics::Impl::loosen(Body& b, const btVector3& mn, const btVector3& mx) {
    if (b.loose && b.loose_min.x() <= mn.x() && b.loose_min.y() <= mn.y() && b.loose_min.z() <= mn.z() &&
        b.loose_max.x() >= mx.x() && b.loose_max.y() >= mx.y() && b.loose_max.z() >= mx.z())
        return;
    // Passive boxes are met only by the few seekers and sweeps, so they can afford more room.
    const float room = b.passive ? 1.f : 0.3f;
    const btVector3 slack(room, room, room);
    b.loose_min = mn - slack;
    b.loose_max = mx + slack;
    b.loose = true;
    broadphase.setAabb(b.bt_object->getBroadphaseHandle(), b.loose_min, b.loose_max, &dispatcher);
}

// Makes the Bullet shape and object from b.inputs and b.pose, both set by the caller, and adds
// them to the world. The body must have no Bullet side yet: callers with an old one run unbuild
// first.
void Physics::Impl::build(Body& b) {
    const BodyInputs& in = b.inputs;
    b.shape = detail::world_shape(*b.collider, b.pose);
    const detail::WorldShape& s = b.shape;
    switch (b.collider->collider_type()) {
    case ColliderType::box: {
        auto box = std::make_unique<btBoxShape>(bt(glm::max(s.half_extents, glm::vec3(1e-4f))));
        float smallest = std::min({s.half_extents.x, s.half_extents.y, s.half_extents.z});
        // The margin is half the smallest half extent, at most 0.04, so it cannot swallow a thin
        // box: a half extent of 0.05 gives 0.025.
        box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
        b.bt_shape = std::move(box);
        break;
    }
    case ColliderType::sphere:
        b.bt_shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
        break;
    case ColliderType::capsule: {
        int axis = std::clamp(int(in.dims.z), 0, 2);
        // Bullet's capsule height is the distance between the centres of its two caps, without the
        // caps themselves; a half_segment of 0.5 gives 1.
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
        // Returning here leaves the body with neither shape nor object, a state that place,
        // unbuild and the controller code check for.
        if (!t.valid()) {
            if (t.heights.empty() && t.rows == 0 && t.columns == 0) return; // nothing to say about nothing
            log::error("TerrainCollider on " + b.object->path() + ": " + std::to_string(t.heights.size()) + " heights for " +
                       std::to_string(t.rows) + " × " + std::to_string(t.columns) + " samples and cell size " +
                       std::to_string(t.cell_size) + "; it has no surface");
            return;
        }
        // The height field reads the heights through a pointer and makes no copy, so the body
        // holds its own, which must stay unchanged for as long as the shape exists.
        b.height_data = t.heights;
        // Columns run along x and rows along z, with y up. Bullet spaces the samples one unit
        // apart, so the scaling below stretches x and z to the cell size and leaves the heights
        // alone.
        auto hf = std::make_unique<btHeightfieldTerrainShape>(t.columns, t.rows, b.height_data.data(), btScalar(1),
                                                              btScalar(t.min_height()), btScalar(t.max_height()), 1,
                                                              PHY_FLOAT, false);
        hf->setLocalScaling(btVector3(t.cell_size, 1.f, t.cell_size));
        b.bt_shape = std::move(hf);
        break;
    }
    }

    if (in.kind == BodyKind::dynamic) {
        // Bullet treats a mass of zero as static, hence the small minimum.
        float mass = std::max(in.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        b.bt_shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.bt_shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(damping(in.drag), damping(in.angular_drag));
        // The flag makes Bullet pass over this body when it hands out the world's gravity.
        if (!in.use_gravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Small fast bodies (thrown or fired) must not pass through walls between steps.
        btVector3 mn, mx;
        btTransform id;
        id.setIdentity();
        b.bt_shape->getAabb(id, mn, mx);
        float extent = (mx - mn).minAxis() >= 0 ? (mx - mn)[(mx - mn).minAxis()] : 0.1f;
        // Continuous collision starts once a step moves the body by more than half its thinnest
        // side. A ball of radius 0.1 has sides of 0.2, so the threshold is 0.1 and the swept
        // sphere has a radius of 0.08.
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
    // This pointer leads from Bullet's callbacks back to the Body, so the Body must keep its
    // address while the object exists.
    b.bt_object->setUserPointer(&b);
    b.passive = (broadphase_group(b) & detail::SplitBroadphase::passive_group) != 0;
    // in_world is still false, so even a passive body gets its real transform here, before Bullet
    // computes its first box.
    place(b);
    if (btRigidBody* r = b.rigid()) {
        world->addRigidBody(r, broadphase_group(b), -1);
        if (!in.use_gravity) r->setGravity(btVector3(0, 0, 0));
        if (Rigidbody* rb = b.rigidbody.get()) {
            // A rebuild throws away Bullet's body along with its motion, so the velocities are
            // restored from the Rigidbody, and the written_ copies note what was handed over.
            r->setLinearVelocity(bt(rb->velocity));
            r->setAngularVelocity(bt(rb->angular_velocity));
            rb->written_velocity_ = rb->velocity;
            rb->written_angular_ = rb->angular_velocity;
        }
        dynamics.push_back(&b);
    } else {
        world->addCollisionObject(b.bt_object.get(), broadphase_group(b), -1);
    }
    b.in_world = true;
    // Now that there is a proxy, this second call gives the controller its loose box straight
    // away.
    if (in.kind == BodyKind::controller) place(b);
}

// Undoes build and leaves the Body ready for another one. The object leaves the world first, then
// object, shape and heights are released in that order, since each refers to the next. It also
// accepts a body that never got a Bullet object.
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
    b.passive = b.bullet_stale = false;
    b.bt_object.reset();
    b.bt_shape.reset();
    b.height_data.clear();
}

// Brings one body in line with its transform, by moving it where that is enough and rebuilding it
// where the scale or a setting changed. Bodies still pending are left to flush_unbuilt, which
// reads their pose itself.
void Physics::Impl::sync(Body& b) {
    if (b.pending) return;
    detail::Pose p = detail::world_pose(b.object->transform());
    // Terrain follows position only; without this, turning its object would count as a move.
    if (b.terrain) p.rotation = glm::quat(1, 0, 0, 0), p.scale = glm::vec3(1.f);
    const bool moved = !(p == b.pose);
    const bool rescaled = p.scale != b.pose.scale;
    // Stored before gather runs, because gather takes the scale from here.
    b.pose = p;
    // A new scale makes new shapes. Other settings are re-read once a frame: here for the
    // bodies the frame's first sync visits (their collider is at hand), in refresh_inputs for
    // the rest.
    const bool check = checking_inputs;
    if (check) b.inputs_checked = frame_pass;
    if (rescaled || check) {
        BodyInputs in = gather(b);
        if (!(in == b.inputs)) {
            unbuild(b);
            b.inputs = in;
            build(b);
            // build has already used the new pose, so the move below is not needed.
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
        // Terrains are listed here and not in build, so a rebuild does not list one twice.
        if (b.terrain) terrains.push_back(&b);
    }
    unbuilt.clear();
}

// Visits the bodies on and below each transform that moved since the last call. New bodies are
// flushed first, and the list is cleared only after all of it has been visited.
void Physics::Impl::sync_all() {
    flush();
    World& w = owner.world_;
    const std::vector<Transform*>& moved = w.moved_transforms();
    if (moved.empty()) return;
    // A new pass number makes every stamp old. If a parent and its child both moved, the child's
    // body is reached twice but synced once.
    ++sync_pass;
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (Transform* t = moved[i]) sync_below(*t);
    w.clear_moved_transforms();
}

void Physics::Impl::sync_below(Transform& t) {
    // The bodies of one object form a linked list that starts at the transform's physics_link.
    for (Body* b = static_cast<Body*>(t.physics_link); b; b = b->next_on_object)
        if (b->synced != sync_pass) {
            b->synced = sync_pass;
            ++synced_count;
            sync(*b);
        }
    // Children are visited even if they did not move themselves, since their world pose depends on
    // this transform.
    for (Transform* c : t.children()) sync_below(*c);
}

// Catches settings changed on bodies that sync did not check this frame, such as a new radius on
// an object that stands still. A body whose snapshot differs is rebuilt at its stored pose.
void Physics::Impl::refresh_inputs() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Body& b = *bodies[i];
        if (b.inputs_checked == frame_pass || b.pending) continue; // the first line of the body alone, for most
        BodyInputs in = gather(b);
        if (in == b.inputs) continue;
        unbuild(b);
        b.inputs = in;
        build(b);
    }
}
} // namespace engine
