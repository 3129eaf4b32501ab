/*
 * Checks that a busy scene stops allocating once it has settled. Two hundred animals head for a
 * rock on rolling terrain while a rifle casts a ray in each physics step, all driven by the
 * callbacks that world.step runs. Thirty steps pass before 120 are counted. The components also
 * tally what they did, so the last checks can show that the counted code was really at work.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace engine;
using namespace test_support;

namespace {

// An animal's frame: cross-fade to the run clip, move with its own gravity, probe the ground.
struct Animal : Component {
    glm::vec3 heading{1, 0, 0};
    // Vertical part of the motion before the factor 3 in on_frame. It drops by 1.5 per airborne
    // frame at 60 Hz and is not reset on landing.
    float fall = 0;
    int grounded_frames = 0, blocked_frames = 0;
    CharacterController* cc = nullptr;
    Animation* anim = nullptr;
    void on_first_run() override {
        // Looked up once and then used directly in on_frame, so both components must be on the
        // object before its first run.
        cc = get_component<CharacterController>();
        anim = get_component<Animation>();
        anim->play_queued("Idle");
    }
    void on_frame() override {
        float dt = float(world().time().delta());
        // Asked for on every frame, so repeated requests for a clip already fading in or playing
        // are part of what is counted.
        anim->cross_fade("Run", 0.3f);
        blocked_frames += any(cc->move(glm::vec3(heading.x, fall, heading.z) * 3.f * dt) & CollisionFlags::sides);
        // The ray is cast only when the controller reports no ground. It starts 1 above the pivot
        // and so reaches 0.2 below it.
        bool grounded = cc->is_grounded() || world().system<Physics>().raycast(cc->bounds().center, {0, -1, 0}, 1.2f);
        grounded_frames += grounded;
        if (!grounded) fall -= 90.f * dt;
    }
};

// Fires a long ray each physics step, as bullets do.
struct Rifle : Component {
    int hits = 0;
    void on_physics_step() override {
        // From height 3 the ray sinks to about 0.1 by x 62.5, where the rock's near side stands.
        hits += bool(world().system<Physics>().raycast({5, 3, 5}, glm::normalize(glm::vec3(1, -0.05f, 1)), 2000.f));
    }
};

std::shared_ptr<AnimationClip> swing(const std::string& name, float degrees) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 0.6f;
    clip->wrap_mode = WrapMode::loop;
    for (const char* part : {"LegFL", "LegFR", "LegBL", "LegBR", "Head"}) {
        auto& t = clip->add_track(part, AnimatedProperty::rotation);
        t.add_key(0, glm::vec3(degrees, 0, 0));
        t.add_key(0.3f, glm::vec3(-degrees, 0, 0));
        // Repeats the key at 0, so the loop closes without a jump.
        t.add_key(0.6f, glm::vec3(degrees, 0, 0));
    }
    return clip;
}

TEST(Allocations, SteadyFramesOfWalkingAnimalsAllocateNothing) {
    World world;
    make_terrain(world, 129, 1.f, {0, 0, 0}, [](float x, float z) { return 2.f * std::sin(x * 0.1f) * std::cos(z * 0.1f); });
    make_box(world, "Rock", {64, 1, 64}, {3, 2, 3}); // some walk into it and slide round
    auto run = swing("Run", 30), idle = swing("Idle", 3);
    std::vector<Animal*> animals;
    for (int i = 0; i < 200; ++i) {
        // The integer division makes rows of twenty: x runs from 10 to 114.5 and z from 10 to
        // 59.5, inside the 128-unit terrain.
        float x = 10 + float(i % 20) * 5.5f, z = 10 + float(i / 20) * 5.5f;
        GameObject& o = world.create_object("animal");
        o.transform().set_position({x, 3, z});
        for (const char* part : {"LegFL", "LegFR", "LegBL", "LegBR", "Head"}) world.create_object(part, &o.transform());
        auto& cc = o.add_component<CharacterController>();
        cc.center = {0, 1, 0};
        auto& anim = o.add_component<Animation>();
        anim.clips = {run, idle};
        auto& a = o.add_component<Animal>();
        a.heading = glm::normalize(glm::vec3(64 - x, 0, 64 - z)); // towards the rock and each other
        animals.push_back(&a);
    }
    auto& rifle = world.create_object("Rifle").add_component<Rifle>();
    for (int i = 0; i < 30; ++i) world.step(1.0 / 60.0); // settle: first runs, lists, pairs, stacks

    std::size_t count;
    {
        // The counter lives in this block alone, so the checks below cannot add to the total.
        AllocationCounter counter;
        for (int i = 0; i < 120; ++i) world.step(1.0 / 60.0);
        count = counter.count();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_GT(animals[0]->grounded_frames, 100);
    int blocked = 0; // the sweeps ran: some met the rock or each other
    for (Animal* a : animals) blocked += a->blocked_frames > 0;
    EXPECT_GT(blocked, 0);
    EXPECT_GT(rifle.hits, 0);
    EXPECT_EQ(animals[0]->get_component<Animation>()->current_clip(), "Run");
}

} // namespace
