#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

constexpr double frame = 1.0 / 60.0;

// Walks like an animal: a heading at a speed, and its own gravity while off the ground
// (the fall speed is kept on landing, so it keeps pressing down).
struct Walker : Component {
    glm::vec3 heading{1, 0, 0};
    float speed = 3.f;
    float fall = 0.f;
    bool grounded = false;
    CharacterController* cc = nullptr;
    void on_first_run() override { cc = get_component<CharacterController>(); }
    void on_frame() override {
        float dt = float(world().time().delta());
        cc->move(glm::vec3(heading.x, fall, heading.z) * speed * dt);
        grounded = cc->is_grounded();
        if (!grounded) fall += -90.f * dt;
    }
};

float foot_clearance(const CharacterController& cc, const TerrainCollider& t) {
    glm::vec3 p = cc.transform().position();
    return p.y - t.height_at(p.x, p.z);
}

TEST(Controller, WalksOverAHillOnTheGroundAndReportsIt) {
    World world;
    // A smooth hill 4 high in the middle of the walk, slopes under 30 degrees.
    auto& terrain = make_terrain(world, 81, 1.f, {-40, 0, -40}, [](float x, float z) {
        return 4.f * std::exp(-(x * x + z * z) / 100.f);
    });
    auto& cc = make_walker(world, "deer", {-25, terrain.height_at(-25, 0) + 0.2f, 0});
    auto& walker = cc.game_object().add_component<Walker>();

    int frames_on_ground = 0, frames = 0;
    float top = 0;
    bool landed = false;
    while (cc.transform().position().x < 25 && frames < 2000) {
        world.step(frame);
        ++frames;
        float clear = foot_clearance(cc, terrain);
        ASSERT_GT(clear, -0.01f) << "sank into the hill at x " << cc.transform().position().x;
        landed = landed || walker.grounded;
        if (landed) {
            frames_on_ground += walker.grounded;
            EXPECT_LT(clear, 0.1f) << "floating at x " << cc.transform().position().x;
        }
        top = std::max(top, cc.transform().position().y);
    }
    EXPECT_GE(cc.transform().position().x, 25.f);
    EXPECT_GT(top, 3.9f); // went over the top, not through
    EXPECT_GT(frames_on_ground, frames - 10);
}

TEST(Controller, WalksOffALedgeFallsAndLandsBelow) {
    World world;
    // A plateau 6 high that ends in a cliff at x = 0.
    auto& terrain = make_terrain(world, 61, 1.f, {-30, 0, -30}, [](float x, float) { return x < 0.5f ? 6.f : 0.f; });
    auto& cc = make_walker(world, "deer", {-5, 6.f, 0});
    auto& walker = cc.game_object().add_component<Walker>();

    bool in_the_air = false, fell = false;
    for (int i = 0; i < 240; ++i) {
        world.step(frame);
        ASSERT_GT(foot_clearance(cc, terrain), -0.01f);
        float y = cc.transform().position().y;
        if (!walker.grounded && y > 0.5f && y < 5.5f) in_the_air = true;
        if (y < 1) fell = true;
    }
    EXPECT_TRUE(in_the_air);
    EXPECT_TRUE(fell);
    EXPECT_TRUE(walker.grounded);
    EXPECT_NEAR(cc.transform().position().y, 0.f, 0.02f);
}

TEST(Controller, SteepRiseStopsItLikeAWall) {
    World world;
    // Flat, then a 60-degree bank from x = 5.
    auto& terrain = make_terrain(world, 41, 0.5f, {-10, 0, -10}, [](float x, float) {
        return x > 5 ? (x - 5) * std::tan(glm::radians(60.f)) : 0.f;
    });
    auto& cc = make_walker(world, "deer", {0, 0, 0});
    cc.game_object().add_component<Walker>();
    for (int i = 0; i < 180; ++i) world.step(frame);
    EXPECT_LT(cc.transform().position().x, 6.f);
    EXPECT_LT(terrain.height_at(cc.transform().position().x, 0), 1.f);
    EXPECT_TRUE(any(cc.collision_flags() & CollisionFlags::sides));
}

TEST(Controller, SlidesAlongWallsAndClimbsSmallSteps) {
    World world;
    make_terrain(world, 41, 1.f, {-20, 0, -20}, [](float, float) { return 0.f; });
    make_box(world, "wall", {3, 1.5f, 0}, {1, 3, 20});
    make_box(world, "kerb", {0, 0.1f, 5}, {4, 0.2f, 1});
    auto& cc = make_walker(world, "deer", {0, 0, 0});

    // Diagonally into the wall: x stops short of it, z keeps going.
    CollisionFlags flags{};
    for (int i = 0; i < 90; ++i) flags = cc.move(glm::vec3(0.05f, -0.05f, 0.02f));
    glm::vec3 p = cc.transform().position();
    EXPECT_LT(p.x, 2.5f - 0.5f + 0.001f);
    EXPECT_GT(p.x, 1.9f);
    EXPECT_GT(p.z, 1.7f);
    EXPECT_TRUE(any(flags & CollisionFlags::sides));

    // Along +z over a kerb 0.2 high (under the 0.3 step offset).
    cc.transform().set_position({0, 0, 3});
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        cc.move(glm::vec3(0, -0.05f, 0.05f));
        top = std::max(top, cc.transform().position().y);
    }
    EXPECT_GT(cc.transform().position().z, 5.5f);
    EXPECT_NEAR(top, 0.2f, 0.03f);
    EXPECT_TRUE(cc.is_grounded());
}

// Solid colliders moved by code (a gate swung shut, another animal's body) block where they
// stand now, not where they were made; and a dynamic body lands on one moved under it.
TEST(Controller, CollidersMovedByCodeBlockWhereTheyNowStand) {
    World world;
    make_terrain(world, 41, 1.f, {-20, 0, -20}, [](float, float) { return 0.f; });
    BoxCollider& gate = make_box(world, "Gate", {0, 1, 12}, {1, 2, 6});
    BoxCollider& shelf = make_box(world, "Shelf", {-10, 1, -10}, {2, 0.5f, 2});
    auto& cc = make_walker(world, "deer", {-5, 0, 0});
    cc.game_object().add_component<Walker>();
    world.step(frame);
    // Moved after they were built, then left still.
    gate.transform().set_position({3, 1, 0});
    shelf.transform().set_position({10, 1, 10});
    GameObject& ball = world.create_object("ball");
    ball.transform().set_position({10, 4, 10});
    ball.add_component<SphereCollider>().radius = 0.25f;
    ball.add_component<Rigidbody>();
    for (int i = 0; i < 180; ++i) world.step(frame);
    EXPECT_NEAR(cc.transform().position().x, 3.f - 0.5f - 0.5f, 0.1f); // the gate's near face, less its radius
    EXPECT_NEAR(ball.transform().position().y, 1.25f + 0.25f, 0.05f);  // on the shelf's top
}

TEST(Controller, LongMoveDoesNotPassThroughARidge) {
    World world;
    // A ridge 3 high with 24-degree flanks, crossed in one call.
    auto& terrain = make_terrain(world, 41, 1.f, {-20, 0, -20}, [](float x, float) { return std::max(0.f, 3.f - 0.45f * std::abs(x)); });
    auto& cc = make_walker(world, "deer", {-10, 0, 0});
    cc.move({20, 0, 0});
    // It went over the ridge and is above the far side, never under the ground.
    EXPECT_GE(foot_clearance(cc, terrain), -0.01f);
    EXPECT_GT(cc.transform().position().y, 2.f);
}

TEST(Controller, IsACapsuleForRaysButNotForItsOwnGroundProbe) {
    World world;
    Physics& physics = world.system<Physics>();
    make_terrain(world, 41, 1.f, {-20, 0, -20}, [](float, float) { return 0.f; });
    auto& cc = make_walker(world, "deer", {0, 0, 0});
    cc.game_object().set_tag("Animal");
    cc.move({0, -0.1f, 0});
    ASSERT_TRUE(cc.is_grounded());

    auto shot = physics.raycast({0, 1, -50}, {0, 0, 1}, 2000);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->tag(), "Animal");
    EXPECT_NEAR(shot->distance, 49.5f, 1e-3f);

    // The animal's own probe from its bounds centre sees through its capsule.
    Bounds b = cc.bounds();
    EXPECT_NEAR(b.center.y, 1.f, 1e-5f);
    auto probe = physics.raycast(b.center, {0, -1, 0}, 1.1f);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->name(), "Terrain");
    EXPECT_FALSE(physics.raycast(b.center, {0, -1, 0}, 0.2f));

    // Moved by its controller, the capsule is hit where it now stands.
    cc.move({3, 0, 0});
    EXPECT_FALSE(physics.raycast({0, 1, -50}, {0, 0, 1}, 2000));
    EXPECT_TRUE(physics.raycast({3, 1, -50}, {0, 0, 1}, 2000));
}

} // namespace
