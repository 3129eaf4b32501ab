#pragma once
// Inside the physics: the Bullet world and one Body per registered collider. Only the
// physics sources include this.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.hpp"
#include "engine/physics/detail/query_grid.hpp"
#include "engine/physics/detail/shape.hpp"
#include "engine/physics/detail/split_broadphase.hpp"
#include "engine/physics/physics.hpp"

namespace engine::detail {

enum class BodyKind : std::uint8_t { fixed, kinematic, dynamic, controller };

// What the Bullet side of a body was built from; a change means a rebuild.
struct BodyInputs {
    BodyKind kind = BodyKind::fixed;
    bool trigger = false;
    int layer = 0;
    glm::vec3 center{0.f};
    glm::vec4 dims{0.f}; // box size xyz; radius, height, direction
    glm::vec3 scale{1.f};
    float mass = 0, drag = 0, angular_drag = 0;
    bool use_gravity = true;
    // terrain
    int rows = 0, columns = 0;
    float cell = 0;
    std::uint32_t revision = 0;
    const float* data = nullptr;
    std::size_t size = 0;
    bool operator==(const BodyInputs&) const = default;
};

struct Body {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    std::uint32_t inputs_checked = 0; // the frame whose settings check it has had
    Ref<Rigidbody> rigidbody; // the object's live Rigidbody
    bool first_collider = true; // the one that carries a Rigidbody's mass
    BodyInputs inputs;
    Pose pose;        // object pose at the last sync
    WorldShape shape; // world shape at the last sync
    std::uint32_t id = 0;
    std::uint32_t index = 0; // in Impl::bodies
    std::uint32_t synced = 0; // the sync pass that last looked at it
    Body* next_on_object = nullptr; // the object's bodies, from Transform::physics_link
    bool terrain = false;
    bool in_world = false;
    bool pending = true; // made, not yet built: fields set right after add_component still count
    std::unique_ptr<btCollisionShape> bt_shape;
    std::unique_ptr<btCollisionObject> bt_object; // a btRigidBody when dynamic
    std::vector<float> height_data;               // the terrain samples Bullet reads
    // The broadphase box of a body the solver does not move is kept loose, so small moves
    // need no broadphase update.
    btVector3 loose_min{0, 0, 0}, loose_max{0, 0, 0};
    bool loose = false;
    // A passive body's Bullet object is brought to its pose only when Bullet is about to read
    // it (a pair or a sweep); our own queries read `shape`.
    bool passive = false;
    bool bullet_stale = false;
    GridEntry grid; // in the query grid (all but terrains)

    btRigidBody* rigid() const { return inputs.kind == BodyKind::dynamic ? static_cast<btRigidBody*>(bt_object.get()) : nullptr; }
    TerrainCollider& terrain_collider() const { return *static_cast<TerrainCollider*>(collider); }
};

inline Body* body_of(const btCollisionObject* o) { return o ? static_cast<Body*>(o->getUserPointer()) : nullptr; }

// Writes a passive body's pose to its Bullet object if a move left it behind.
inline void bring_up_to_date(Body& b) {
    if (!b.bullet_stale) return;
    b.bullet_stale = false;
    btTransform tr(btQuaternion(b.shape.rotation.x, b.shape.rotation.y, b.shape.rotation.z, b.shape.rotation.w),
                   btVector3(b.shape.center.x, b.shape.center.y, b.shape.center.z));
    b.bt_object->setWorldTransform(tr);
}
inline void bring_up_to_date(const btBroadphaseProxy* proxy) {
    if (Body* b = body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject))) bring_up_to_date(*b);
}

// Pairs the simulation tests: not static against static, not controllers or kinematic
// bodies against static colliders or terrain (only triggers and dynamic bodies), and only
// between layers that collide.
struct PairFilter : btOverlapFilterCallback {
    const Physics::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Pairs are chosen by the filter above; activation states play no part in that.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return body_of(a) && body_of(b) && a != b;
    }
};

} // namespace engine::detail

namespace engine {

struct Physics::Impl {
    explicit Impl(Physics& owner);
    ~Impl();

    Physics& owner;
    btDefaultCollisionConfiguration config;
    detail::Dispatcher dispatcher{&config};
    detail::SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    detail::PairFilter filter;
    detail::QueryGrid grid;

    std::vector<std::unique_ptr<detail::Body>> bodies;
    std::vector<detail::Body*> terrains;
    std::vector<detail::Body*> dynamics;
    std::vector<detail::Body*> unbuilt;
    std::uint32_t next_id = 1;
    std::uint32_t collide_matrix[32];

    // contact bookkeeping
    std::vector<std::uint64_t> pairs, previous_pairs;
    struct PendingContact {
        Ref<Collider> a, b;
        glm::vec3 point_on_a, point_on_b, normal_on_b, relative_velocity;
        bool trigger;
    };
    std::vector<PendingContact> pending;

    bool layers_collide(int a, int b) const noexcept { return (collide_matrix[a] >> b) & 1u; }
    bool pair_allowed(const detail::Body& a, const detail::Body& b) const noexcept;

    detail::BodyInputs gather(const detail::Body& b) const;
    void build(detail::Body& b);
    void unbuild(detail::Body& b);
    void place(detail::Body& b); // pushes pose and shape to Bullet and the grid
    void loosen(detail::Body& b, const btVector3& mn, const btVector3& mx); // the broadphase box holds [mn, mx]
    Bounds regrid(detail::Body& b) {
        if (b.terrain) return {};
        Bounds box = detail::shape_bounds(b.shape, *b.collider);
        grid.place(b.grid, box.min(), box.max());
        return box;
    }
    // Candidates near a box: f(Body&). The grid answers small boxes, Bullet's tree the rest.
    template <class F>
    void near(const glm::vec3& mn, const glm::vec3& mx, F&& f);
    void sync(detail::Body& b);
    // Syncs the bodies on and below every transform marked as moved since the last pass.
    void sync_all();
    void sync_below(Transform& t);
    // Rebuilds bodies whose collider settings changed in place (sizes, trigger flag, layer).
    void refresh_inputs();
    std::uint32_t sync_pass = 0;
    std::uint32_t frame_pass = 0;
    bool checking_inputs = false; // the frame's first sync also checks settings
    std::size_t synced_count = 0;
    void flush() {
        if (!unbuilt.empty()) flush_unbuilt();
    }
    void flush_unbuilt();
    void step(float dt);
    void collect_contacts();
    void deliver_contacts();
    void deliver(Collider& self, Collider& other, const PendingContact& p, bool self_is_a);

    bool pass(const detail::Body& b, LayerMask mask, bool triggers) const noexcept {
        return (mask >> b.inputs.layer & 1u) && (triggers || !b.inputs.trigger);
    }
};

template <class F>
void Physics::Impl::near(const glm::vec3& mn, const glm::vec3& mx, F&& f) {
    if (grid.suits(mn, mx)) {
        grid.visit(mn, mx, [&](detail::GridEntry& e) { f(*static_cast<detail::Body*>(e.owner)); });
        return;
    }
    struct Visit : btBroadphaseAabbCallback {
        F& f;
        explicit Visit(F& fn) : f(fn) {}
        bool process(const btBroadphaseProxy* proxy) override {
            detail::Body* b = detail::body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (b && !b->terrain) f(*b);
            return true;
        }
    } visit(f);
    broadphase.aabbTest(btVector3(mn.x, mn.y, mn.z), btVector3(mx.x, mx.y, mx.z), visit);
}

} // namespace engine
