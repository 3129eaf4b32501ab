/*
 * Checks a heightmap collider through its own height queries and through rays cast at the physics
 * system. Small hand-computed grids pin the interpolation, the edge clamping and the handling of
 * wrong sample counts. A large bumpy surface compares 200 ray casts with a slow march that relies
 * only on height_at and contains, so those two queries must hold before the ray results mean
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/physics.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using namespace test_support;

namespace {

// On a patch reaching x = 64 this stays below 3 + 0.05 * 64 = 6.2. The rays start at 8 or higher,
// so none begins under the ground.
float bumpy(float x, float z) { return 3.f * std::sin(x * 0.3f) * std::cos(z * 0.2f) + 0.05f * x; }

TEST(Terrain, HeightFollowsTheCellTrianglesAndClampsAtTheEdges) {
    World world;
    GameObject& o = world.create_object("t");
    o.transform().set_position({10, 1, 20});
    auto& t = o.add_component<TerrainCollider>();
    // 2 × 2 samples: (x0,z0) = 0, (x1,z0) = 1, (x0,z1) = 2, (x1,z1) = 0; cell 2.
    t.set_heights(2, 2, 2.f, {0, 1, 2, 0});
    // The point lies 0.2 of a cell along x and z, so the slopes from sample 0 give 0.2 * 1 + 0.2 *
    // 2 = 0.6, plus the object's height of 1.
    EXPECT_NEAR(t.height_at(10 + 0.4f, 20 + 0.4f), 1 + 0.2f + 0.4f, 1e-5f); // lower triangle
    EXPECT_NEAR(t.height_at(10 + 1.6f, 20 + 1.6f), 1 + 0.6f, 1e-5f);        // upper triangle
    EXPECT_FLOAT_EQ(t.height_at(0, 0), 1.f);                              // clamped to the corner
    EXPECT_TRUE(t.contains(11, 21));
    EXPECT_FALSE(t.contains(9, 21));
    // Two by three samples need six heights and three are given.
    EXPECT_THROW(t.set_heights(2, 3, 1.f, {0, 1, 2}), std::invalid_argument);
}

TEST(Terrain, LongRaysAgreeWithAFineMarch) {
    World world;
    Physics& physics = world.system<Physics>();
    auto& t = make_terrain(world, 129, 1.f, {-64, 0, -64}, bumpy);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-60, 60), v(-1, 1);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 o(u(rng), 9.f + v(rng), u(rng)); // above the highest point
        glm::vec3 d = glm::normalize(glm::vec3(v(rng), -0.05f - 0.4f * std::abs(v(rng)), v(rng)));
        // Reference: march in small steps until below the surface.
        float expected = -1;
        // The march overshoots the surface by at most about one step of 0.002, well inside the
        // 0.01 allowed below.
        for (float s = 0; s < 150; s += 0.002f) {
            glm::vec3 p = o + d * s;
            if (!t.contains(p.x, p.z)) break;
            if (p.y <= t.height_at(p.x, p.z)) {
                expected = s;
                break;
            }
        }
        auto hit = physics.raycast(o, d, 150);
        if (expected < 0) {
            EXPECT_FALSE(hit) << "ray " << i;
            continue;
        }
        ASSERT_TRUE(hit) << "ray " << i;
        ++hits;
        EXPECT_NEAR(hit->distance, expected, 0.01f) << "ray " << i;
        EXPECT_GT(hit->normal.y, 0.f);
    }
    // Guards against a run where nearly all rays miss and the distance check is hardly used.
    EXPECT_GT(hits, 100);
}

TEST(Terrain, BadSampleCountIsLoggedAndLeavesNoSurface) {
    World world;
    MemoryLogSink sink;
    GameObject& o = world.create_object("Hills");
    auto& t = o.add_component<TerrainCollider>();
    t.rows = 3;
    t.columns = 3;
    // Filling the fields directly bypasses the exception of set_heights, so the mismatch shows up
    // as a log line.
    t.heights = {1, 2, 3};
    t.heights_changed();
    world.step(1.0 / 60);
    EXPECT_TRUE(sink.contains_part("TerrainCollider on Hills: 3 heights for 3 × 3 samples"));
    EXPECT_FALSE(world.system<Physics>().raycast({1, 10, 1}, {0, -1, 0}));
}

} // namespace
