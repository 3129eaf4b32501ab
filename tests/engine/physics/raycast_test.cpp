/*
 * Casts rays and spheres into small worlds and compares the reported collider, distance, point and
 * order with values worked out from the shapes. All but the last test share a fixture that lines
 * colliders up along +z, so a ray from (0, 1, 0) meets them in a known order, and the mask and
 * trigger settings decide which one answers. Box sizes are full widths, so a box's expected
 * distance is its centre's z, less half its depth, less the ray's start.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

// Along +z from (0, 1, 0): a trigger at 5, a layer-2 box at 7, a wall at 10, a capsule on
// layer 8 at 15; flat terrain at y = 0 below all of it.
struct RayScene : ::testing::Test {
    World world;
    // Has to stay declared below world: members are built in declaration order, and this one is
    // taken from it.
    Physics& physics = world.system<Physics>();

    // Runs before each test on a new world, so a test may move, disable or destroy these colliders
    // without upsetting the next one.
    void SetUp() override {
        make_terrain(world, 101, 1.f, {-50, 0, -50}, [](float, float) { return 0.f; });
        make_box(world, "Ghost", {0, 1, 5}, {2, 2, 0.5f}, 0, true);
        make_box(world, "Skipped", {0, 1, 7}, {2, 2, 0.5f}, layers::ignore_raycast);
        BoxCollider& wall = make_box(world, "Wall", {0, 1, 10}, {2, 2, 0.5f});
        wall.game_object().set_tag("Rock");
        // Gives the hit report test a renderer to find on the wall, as opposed to the terrain.
        wall.game_object().add_component<Renderer>();
        GameObject& deer = world.create_object("Deer");
        deer.transform().set_position({0, 1, 15});
        deer.set_layer(8);
        // Left at its default size: the expected hit at 14.5 puts its near side 0.5 in front of
        // its centre at z = 15.
        deer.add_component<CapsuleCollider>();
    }
};

// One row of the table below. A row that expects a miss leaves its distance unused.
struct RayCase {
    const char* label;
    glm::vec3 origin, direction;
    float max_distance;
    LayerMask mask;
    QueryTriggers triggers;
    bool global_triggers;
    const char* expected; // nullptr: a miss
    float distance;
};

TEST_F(RayScene, HitsAndMissesByMaskLayerTwoAndTriggers) {
    const glm::vec3 o{0, 1, 0}, fwd{0, 0, 1}, down{0, -1, 0};
    const RayCase cases[] = {
        {"default: the trigger counts by the global setting", o, fwd, 100, layers::default_raycast, QueryTriggers::use_global, true, "Ghost", 4.75f},
        {"global setting off skips the trigger", o, fwd, 100, layers::default_raycast, QueryTriggers::use_global, false, "Wall", 9.75f},
        {"collide overrides the global setting", o, fwd, 100, layers::default_raycast, QueryTriggers::collide, false, "Ghost", 4.75f},
        {"ignore: layer 2 is skipped by the default mask", o, fwd, 100, layers::default_raycast, QueryTriggers::ignore, true, "Wall", 9.75f},
        {"all layers hit layer 2", o, fwd, 100, layers::all, QueryTriggers::ignore, true, "Skipped", 6.75f},
        {"only layer 8", o, fwd, 100, layers::bit(8), QueryTriggers::ignore, true, "Deer", 14.5f},
        {"too short for layer 8", o, fwd, 14, layers::bit(8), QueryTriggers::ignore, true, nullptr, 0},
        {"starting inside the wall does not hit it", {0, 1, 10}, fwd, 100, layers::default_raycast, QueryTriggers::ignore, true, "Deer", 4.5f},
        {"down onto the terrain", {3, 4, 3}, down, 100, layers::default_raycast, QueryTriggers::ignore, true, "Terrain", 4.f},
        {"terrain's layer masked out", {3, 4, 3}, down, 100, layers::bit(8), QueryTriggers::ignore, true, nullptr, 0},
        {"up from the terrain: one-sided", {3, -1, 3}, -down, 100, layers::all, QueryTriggers::ignore, true, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Set again for each row, because the setting stays on the physics system and would carry
        // over from the row before.
        physics.set_queries_hit_triggers(c.global_triggers);
        auto hit = physics.raycast(c.origin, c.direction, c.max_distance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << hit->name();
            continue;
        }
        // Ends the whole test on an unexpected miss, since the checks below read through the hit.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The point must agree with the distance: 4 down from (3, 4, 3) is (3, 0, 3) on the
        // terrain.
        EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.f, 1e-3f);
    }
}

TEST_F(RayScene, HitReportsTagRendererNormalAndColliderName) {
    // Starts at z = 8, past the trigger and the layer-2 box, so the wall's near face at 9.75 comes
    // first. Its normal points back at the ray.
    auto hit = physics.raycast({0, 1, 8}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag(), "Rock");
    EXPECT_EQ(hit->collider_name(), "Wall");
    EXPECT_TRUE(hit->game_object->get_component<Renderer>());
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(0, 0, -1)), 0.f, 1e-5f);

    auto ground = physics.raycast({2, 3, 2}, {0, -1, 0});
    ASSERT_TRUE(ground);
    EXPECT_FALSE(ground->game_object->get_component<Renderer>());
    EXPECT_EQ(ground->tag(), "Untagged");
}

TEST_F(RayScene, AllHitsComeNearestFirst) {
    // All layers and triggers together let all four through, at 4.75, 6.75, 9.75 and 14.5. The ray
    // runs level at y = 1, so it never meets the terrain.
    auto hits = physics.raycast_all({0, 1, 0}, {0, 0, 1}, 100, layers::all, QueryTriggers::collide);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Ghost", "Skipped", "Wall", "Deer"}));
}

TEST_F(RayScene, SphereOverlapFindsWhatTouchesIt) {
    auto names = [&](glm::vec3 c, float r, LayerMask mask, QueryTriggers t) {
        std::vector<std::string> out;
        for (Collider* col : physics.overlap_sphere(c, r, mask, t)) out.push_back(col->game_object().name());
        // Sorted by name so that the comparisons don't depend on the order in which the overlaps
        // are returned.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere spans z 8 to 10 and reaches the wall's face at 9.75. Its lowest point is y = 0.5,
    // which keeps the terrain out.
    EXPECT_EQ(names({0, 1.5f, 9}, 1.f, layers::all, QueryTriggers::ignore), (std::vector<std::string>{"Wall"}));
    // Midway between the two boxes: the trigger's back face at 5.25 and the layer-2 box's front
    // face at 6.75 are both 0.75 away.
    EXPECT_EQ(names({0, 1.5f, 6}, 1.f, layers::all, QueryTriggers::collide), (std::vector<std::string>{"Ghost", "Skipped"}));
    EXPECT_EQ(names({0, 1.5f, 6}, 1.f, layers::all, QueryTriggers::ignore), (std::vector<std::string>{"Skipped"}));
    EXPECT_EQ(names({0, 0.5f, 14}, 1.1f, layers::all, QueryTriggers::ignore), (std::vector<std::string>{"Deer", "Terrain"}));
}

TEST_F(RayScene, CollidersFollowMovesAndLeaveWhenDisabledOrDestroyed) {
    GameObject& wall = *world.find_object("Wall");
    wall.transform().set_position({0, 1, 12});
    // Applies the move without stepping a frame. The near face is now at 11.75, which is 3.75 from
    // the start.
    physics.sync_transforms();
    auto hit = physics.raycast({0, 1, 8}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.75f, 1e-3f);

    wall.transform().set_position({0, 1, 11});
    world.step(1.0 / 60); // the next frame picks the move up by itself
    EXPECT_NEAR(physics.raycast({0, 1, 8}, {0, 0, 1})->distance, 2.75f, 1e-3f);

    // Disabling and enabling show in the very next query, with no sync or step between.
    wall.get_component<BoxCollider>()->set_enabled(false);
    EXPECT_EQ(physics.raycast({0, 1, 8}, {0, 0, 1})->name(), "Deer");
    wall.get_component<BoxCollider>()->set_enabled(true);
    EXPECT_EQ(physics.raycast({0, 1, 8}, {0, 0, 1})->name(), "Wall");
    world.destroy(wall);
    // The destroy is carried out by this frame, so the wall reference must not be used after it.
    world.step(1.0 / 60);
    EXPECT_EQ(physics.raycast({0, 1, 8}, {0, 0, 1})->name(), "Deer");
}

// No frame is stepped here, so the queries must see sizes and poses that were set after the
// colliders were added.
TEST(RayShapes, SpheresCapsulesAndTurnedScaledBoxes) {
    World world;
    Physics& physics = world.system<Physics>();
    GameObject& ball = world.create_object("ball");
    ball.transform().set_position({0, 0, 10});
    ball.add_component<SphereCollider>().radius = 2.f;

    GameObject& log = world.create_object("log");
    log.transform().set_position({10, 0, 10});
    auto& cap = log.add_component<CapsuleCollider>();
    cap.direction = 0; // lying along x
    cap.radius = 0.5f;
    // The height includes both rounded ends: the tips are at x = 8 and 12, and the straight part
    // runs from 8.5 to 11.5.
    cap.height = 4.f;

    GameObject& crate = world.create_object("crate");
    crate.transform().set_position({-10, 0, 10});
    crate.transform().set_euler_angles({0, 45, 0});
    crate.transform().set_local_scale({2, 2, 2});
    crate.add_component<BoxCollider>(); // 2 × 2 × 2 once scaled, corner towards us

    EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 8.f, 1e-4f);
    EXPECT_NEAR(physics.raycast({10, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(physics.raycast({11.4f, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-4f); // still on the body
    EXPECT_NEAR(physics.raycast({0, 0, 10}, {1, 0, 0}, 50, layers::all)->distance, 8.f, 1e-4f); // the rounded end, from inside the ball
    auto corner = physics.raycast({-10, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(corner);
    // A half width of 1 turned by 45 degrees puts the corner sqrt(2) in front of the centre, at
    // about 8.586.
    EXPECT_NEAR(corner->distance, 10.f - std::sqrt(2.f), 1e-4f);
    EXPECT_EQ(corner->name(), "crate");
}

} // namespace
