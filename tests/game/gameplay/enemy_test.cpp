#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.hpp"
#include "tests/game/gameplay/animal_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

constexpr double frame = 1.0 / 60.0;

void run(World& world, double seconds) {
    for (int i = 0; i < int(seconds / frame + 0.5); ++i) world.step(frame);
}

glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }

struct SwapCase {
    float animal_z, target_z;
    bool swaps;
};

// The arrival test compares the truncated z alone: a two-unit band round 0, one unit
// elsewhere, and x plays no part (the target here is 100 units away across).
TEST(EnemySwap, EndPointsSwapWhenTheTruncatedZMatch) {
    const SwapCase cases[] = {
        {0.5f, -0.5f, true},  {0.99f, -0.99f, true}, {-0.2f, 0.9f, true}, {1.0f, 0.99f, false},
        {-1.0f, -0.5f, false}, {1.2f, 1.9f, true},   {1.9f, 2.1f, false}, {-1.5f, -1.2f, true},
        {-2.0f, -1.99f, false}, {5.2f, 5.9f, true},  {12.0f, 40.0f, false},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "animal z " << c.animal_z << ", target z " << c.target_z);
        World world;
        flat_ground(world);
        const glm::vec3 target(100, 0, c.target_z), start(0, 0, c.animal_z);
        AnimalParts a = make_animal(world, start, &target, 2); // state 2: it stays put
        world.step(frame);
        const glm::vec3 heading = a.enemy->targetPosition, other = a.enemy->initialPosition;
        if (c.swaps) {
            EXPECT_EQ(xz(heading), xz(start));
            EXPECT_EQ(xz(other), xz(target));
            EXPECT_EQ(xz(a.enemy->tempPosition), xz(target));
        } else {
            EXPECT_EQ(xz(heading), xz(target));
            EXPECT_EQ(xz(other), xz(start));
        }
    }
}

TEST(EnemySwap, EndPointsInOneBandSwapEveryFrameAndTheAnimalHardlyMoves) {
    World world;
    flat_ground(world);
    const glm::vec3 target(30, 0, 0.8f), start(0, 0, -0.6f);
    AnimalParts a = make_animal(world, start, &target);
    for (int i = 1; i <= 6; ++i) {
        world.step(frame);
        EXPECT_EQ(xz(a.enemy->targetPosition), i % 2 ? xz(start) : xz(target)) << "frame " << i;
    }
    run(world, 2);
    EXPECT_LT(glm::distance(xz(a.enemy->transform().position()), xz(start)), 0.5f);
}

// Heading from z 7.5 towards a target at z 4.5, 200 units across: the band [4, 5) starts
// when z drops below 5, a sixth of the way short of the target in x.
TEST(EnemySwap, AnAnimalCrossingTheTargetsBandFarAwayInXTurnsBackThere) {
    World world;
    flat_ground(world, -50, 400);
    const glm::vec3 target(200, 0, 4.5f), start(0, 0, 7.5f);
    AnimalParts a = make_animal(world, start, &target);
    a.enemy->Speed = 40;
    float x_at_swap = -1;
    for (int i = 0; i < 60 * 20 && x_at_swap < 0; ++i) {
        world.step(frame);
        if (xz(a.enemy->targetPosition) == xz(start)) x_at_swap = a.enemy->transform().position().x;
    }
    ASSERT_GT(x_at_swap, 0) << "never turned back";
    EXPECT_LT(x_at_swap, 180.f);
    EXPECT_GT(x_at_swap, 150.f);
    const float z = a.enemy->transform().position().z;
    EXPECT_GE(z, 4.f);
    EXPECT_LT(z, 5.f);
    // It now heads back to where it started.
    run(world, 1);
    EXPECT_LT(a.enemy->transform().position().x, x_at_swap);
}

TEST(EnemyMovement, ARunningAnimalTurnsTowardsItsTargetAndPlaysTheRunClip) {
    World world;
    flat_ground(world);
    const glm::vec3 target(0, 0, 60), start(0, 0, 0);
    AnimalParts a = make_animal(world, start, &target);
    a.enemy->transform().set_euler_angles({0, 90, 0}); // facing +x at first
    run(world, 2);
    const glm::vec3 p = a.enemy->transform().position();
    EXPECT_GT(p.z, 4.f); // 3 units a second, once the direction has caught up
    EXPECT_LT(p.z, 6.1f);
    EXPECT_NEAR(glm::dot(a.enemy->transform().forward(), glm::vec3(0, 0, 1)), 1.f, 1e-3f);
    EXPECT_EQ(a.animation->current_clip(), "Run");
    EXPECT_TRUE(a.enemy->isGrounded);
}

TEST(EnemyMovement, StateOneStandsButStillFalls) {
    World world;
    flat_ground(world);
    const glm::vec3 target(0, 0, 60), start(5, 20, 5);
    AnimalParts a = make_animal(world, start, &target, 1);
    world.step(frame);
    run(world, 0.3);
    const glm::vec3 p = a.enemy->transform().position();
    EXPECT_LT(p.y, 19.f);
    EXPECT_EQ(xz(p), xz(start));
    EXPECT_EQ(xz(a.enemy->move_direction()), glm::vec2(0));
    EXPECT_LT(a.enemy->fall_velocity(), 0.f);
    EXPECT_EQ(a.animation->current_clip(), "Idle");
    run(world, 3);
    EXPECT_NEAR(a.enemy->transform().position().y, 0.f, 0.05f); // landed
    EXPECT_EQ(xz(a.enemy->transform().position()), xz(start));
}

// Any state but 0 and 1 keeps the movement it had: no turning, no clip change.
TEST(EnemyMovement, OtherStatesKeepTheLastMovementDirection) {
    for (int other : {2, 7, -1}) {
        SCOPED_TRACE(other);
        World world;
        flat_ground(world);
        const glm::vec3 target(60, 0, 60), start(0, 0, 0);
        AnimalParts a = make_animal(world, start, &target);
        run(world, 1);
        const glm::vec2 kept = xz(a.enemy->move_direction());
        const glm::quat facing = a.enemy->transform().rotation();
        ASSERT_GT(glm::length(kept), 0.5f);
        a.enemy->state = other;
        a.enemy->targetPosition = {-60, 0, 60}; // it would turn if it could
        const glm::vec3 before = a.enemy->transform().position();
        run(world, 1);
        EXPECT_EQ(xz(a.enemy->move_direction()), kept);
        EXPECT_EQ(a.enemy->transform().rotation(), facing);
        const glm::vec2 moved = xz(a.enemy->transform().position() - before);
        EXPECT_NEAR(glm::length(moved), glm::length(kept) * 3.f, 0.1f); // Speed 3 for one second
        EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(kept)), 0.999f);
    }
}

TEST(EnemyMovement, AnotherStateFromTheStartLeavesTheAnimalStillWithTheQueuedClip) {
    World world;
    flat_ground(world);
    const glm::vec3 target(0, 0, 60), start(3, 0, 3);
    AnimalParts a = make_animal(world, start, &target, 3);
    run(world, 1);
    EXPECT_EQ(xz(a.enemy->transform().position()), xz(start));
    EXPECT_EQ(a.animation->current_clip(), "Idle");
}

// Over nothing at all: the fall speed grows by 90 × GravityMult a second, without a limit.
TEST(EnemyFalling, FallingAcceleratesWithoutLimit) {
    for (float gravity : {1.f, 0.5f, 2.f}) {
        SCOPED_TRACE(gravity);
        World world;
        const glm::vec3 target(0, 0, 60);
        AnimalParts a = make_animal(world, {0, 0, 0}, &target, 1);
        a.enemy->GravityMult = gravity;
        run(world, 1);
        const float after_one = a.enemy->fall_velocity();
        run(world, 2);
        const float after_three = a.enemy->fall_velocity();
        EXPECT_NEAR(after_one, -90.f * gravity, 90.f * gravity * 2 * frame);
        EXPECT_NEAR(after_three, -270.f * gravity, 90.f * gravity * 2 * frame);
        // The vertical move is scaled by Speed too: about 3 × 90 × 9 / 2 units in three seconds.
        EXPECT_NEAR(a.enemy->transform().position().y, -3.f * 90.f * gravity * 4.5f, 40.f * gravity);
    }
}

TEST(EnemyFalling, AfterLandingTheDownwardSpeedStaysAtItsLastValue) {
    World world;
    flat_ground(world);
    const glm::vec3 target(0, 0, 60), start(10, 40, 10);
    AnimalParts a = make_animal(world, start, &target, 1);
    float landed_with = 0;
    for (int i = 0; i < 600 && landed_with == 0; ++i) {
        world.step(frame);
        if (a.enemy->isGrounded) landed_with = a.enemy->fall_velocity();
    }
    ASSERT_LT(landed_with, -10.f);
    run(world, 2);
    EXPECT_TRUE(a.enemy->isGrounded);
    EXPECT_FLOAT_EQ(a.enemy->fall_velocity(), landed_with);
    EXPECT_NEAR(a.enemy->transform().position().y, 0.f, 0.05f); // pressed into the ground, not through it
}

TEST(EnemyTimeScale, TimeScaleZeroFreezesMovementButTheSwapAndGroundTestRun) {
    World world;
    flat_ground(world);
    const glm::vec3 target(30, 0, 0.5f), start(0, 0, -0.5f); // one band: a swap every frame
    AnimalParts a = make_animal(world, start, &target);
    const glm::vec3 air(40, 10, 40), air_target(40, 0, 90);
    AnimalParts b = make_animal(world, air, &air_target, 0, "Bird");
    world.step(frame);
    world.time().set_time_scale(0);
    const glm::vec3 pa = a.enemy->transform().position(), pb = b.enemy->transform().position();
    const float fall = b.enemy->fall_velocity();
    glm::vec2 heading = xz(a.enemy->targetPosition);
    for (int i = 0; i < 5; ++i) {
        a.enemy->isGrounded = false;
        world.step(frame);
        EXPECT_NE(xz(a.enemy->targetPosition), heading) << "the swap ran at frame " << i;
        heading = xz(a.enemy->targetPosition);
        EXPECT_TRUE(a.enemy->isGrounded) << "the ground test ran at frame " << i;
        EXPECT_FALSE(b.enemy->isGrounded);
    }
    EXPECT_EQ(a.enemy->transform().position(), pa);
    EXPECT_EQ(b.enemy->transform().position(), pb);
    EXPECT_EQ(b.enemy->fall_velocity(), fall);
    world.time().set_time_scale(1);
    run(world, 0.5);
    EXPECT_LT(b.enemy->transform().position().y, pb.y);
}

// Without its controller's ground contact the test is a 0.2-unit ray down from the middle of
// the collider; an object without a collider never has ground.
TEST(EnemyGround, GroundCheckingByColliderAndRay) {
    struct Case {
        const char* what;
        bool collider;
        float gap; // from the bottom of a 0.1-radius sphere down to a box top
        bool grounded;
    };
    const Case cases[] = {
        {"no collider", false, 0.f, false},
        {"resting on the box", true, 0.f, true},
        {"within the reach", true, 0.08f, true},
        {"beyond the reach", true, 0.15f, false},
    };
    MemoryLogSink log; // these pebbles have no target point
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        GameObject& box = world.create_object("Box");
        box.transform().set_position({0, -0.5f, 0});
        box.add_component<BoxCollider>().size = {4, 1, 4};
        GameObject& o = world.create_object("Pebble");
        o.transform().set_position({0, 0.1f + c.gap, 0});
        if (c.collider) o.add_component<SphereCollider>().radius = 0.1f;
        auto& e = o.add_component<game::Enemy>();
        e.state = 1;
        world.step(0.0); // first run, no time passes
        EXPECT_EQ(e.GroundChecking(), c.grounded);
    }
}

TEST(EnemyTarget, AnAnimalWithoutATargetStandsIdleWhereItIsAndSaysSo) {
    MemoryLogSink log;
    World world;
    flat_ground(world);
    const glm::vec3 start(4, 6, 4);
    AnimalParts a = make_animal(world, start, nullptr);
    run(world, 2);
    EXPECT_FALSE(a.enemy->has_target());
    EXPECT_EQ(xz(a.enemy->transform().position()), xz(start));
    EXPECT_NEAR(a.enemy->transform().position().y, 0.f, 0.05f); // it still falls to the ground
    EXPECT_EQ(a.animation->current_clip(), "Idle");
    EXPECT_EQ(log.count("Enemy on Deer has no targetTransform: it stands idle where it is"), 1);
}

} // namespace
