/*
 * Keeps one record per collider and decides when that record is built into the Bullet world, taken
 * out of it or rebuilt. A collider enters through add, waits in a list of unbuilt bodies and
 * leaves through remove; in between, a changed layer rule or Rigidbody takes its body out and
 * builds it again. At the start of a frame before_frame picks up moves and changed settings, and
 * fixed_step then runs the simulation. The bodies list, the chain on the object's transform and
 * the collider's own pointer all lead to the same record and must agree.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_impl.hpp"

namespace engine {

using detail::Body;
using detail::BodyInputs;
using detail::bt;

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
    // Bullet's setGravity hands the new value on to its bodies, so those that opted out need their
    // zero put back.
    for (Body* b : impl_->dynamics)
        if (!b->inputs.use_gravity) b->rigid()->setGravity(btVector3(0, 0, 0));
}

void Physics::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warning("ignore_layer_collision: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both in 0..31");
        return;
    }
    // Both directions are written so the table reads the same whichever layer comes first:
    // ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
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
    ++impl_->frame_pass;
    impl_->checking_inputs = true;
    impl_->sync_all();
    impl_->checking_inputs = false;
    impl_->refresh_inputs();
}

void Physics::fixed_step(double dt) {
    // Put this way round, the test turns away NaN along with zero and negative steps.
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
    // The new body becomes the head of the chain, so one link on the transform reaches every
    // collider of the object.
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
    // The last body fills the gap, so nothing is shifted: removing index 2 of 5 moves body 4 to 2,
    // and its stored index must follow.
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
        // The old inputs stay in place until unbuild is done, so it still sees those the body was
        // built with.
        impl_->unbuild(b);
        b.inputs = in;
        impl_->build(b);
    }
}
} // namespace engine
