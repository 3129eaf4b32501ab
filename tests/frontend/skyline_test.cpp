// The skyline leaves out only what cannot be seen: every patch of ground and every piece of
// sky it calls hidden is checked against view rays marched over the height field.

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "frontend/skyline.hpp"

namespace {

using frontend::Skyline;

struct Field {
    engine::World world;
    engine::TerrainCollider* ground = nullptr;
    static constexpr int samples = 129;
    static constexpr float cell = 4.f;

    // Rolling hills and a ridge across, different for each seed.
    explicit Field(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        const float a = 4 + 8 * u(random), b = 2 + 6 * u(random), ridge = 10 + 20 * u(random), phase = 6.28f * u(random);
        std::vector<float> heights;
        for (int r = 0; r < samples; ++r)
            for (int c = 0; c < samples; ++c) {
                const float x = float(c) * cell, z = float(r) * cell;
                heights.push_back(a * std::sin(x * 0.021f + phase) * std::cos(z * 0.017f) + b * std::sin(z * 0.05f + x * 0.03f) +
                                  ridge * std::exp(-std::pow((z - 200.f) / 30.f, 2.f)));
            }
        ground = &world.create_object("Ground").add_component<engine::TerrainCollider>();
        ground->set_heights(samples, samples, cell, heights);
    }

    float height(float x, float z) const { return ground->height_at(x, z); }

    // Whether the ground stands between the eye and the point on it.
    bool blocked(const glm::vec3& eye, const glm::vec3& point) const {
        const glm::vec3 d = point - eye;
        const float length = glm::length(d);
        for (float s = 0.25f; s < length; s += 0.25f) {
            const glm::vec3 p = eye + d * (s / length);
            if (p.y < height(p.x, p.z) - 0.01f) return true;
        }
        return false;
    }

    // Whether a ray that way meets the ground inside the field.
    bool meets_ground(const glm::vec3& eye, const glm::vec3& direction) const {
        const float size = cell * float(samples - 1);
        for (float s = 0.25f;; s += 0.25f) {
            const glm::vec3 p = eye + direction * s;
            if (p.x < 0 || p.z < 0 || p.x > size || p.z > size) return false;
            if (p.y < height(p.x, p.z)) return true;
        }
    }
};

struct Tile {
    glm::vec3 lo, hi;
    float near = 0;
};

// Patches of 4 x 4 cells with the bounds of their samples, as the renderer cuts the terrain.
std::vector<Tile> tiles_of(const Field& f) {
    std::vector<Tile> tiles;
    for (int r0 = 0; r0 + 1 < Field::samples; r0 += 4)
        for (int c0 = 0; c0 + 1 < Field::samples; c0 += 4) {
            Tile t{glm::vec3(1e30f), glm::vec3(-1e30f)};
            for (int r = r0; r <= std::min(r0 + 4, Field::samples - 1); ++r)
                for (int c = c0; c <= std::min(c0 + 4, Field::samples - 1); ++c) {
                    const glm::vec3 p{float(c) * Field::cell, f.ground->heights[std::size_t(r * Field::samples + c)], float(r) * Field::cell};
                    t.lo = glm::min(t.lo, p);
                    t.hi = glm::max(t.hi, p);
                }
            tiles.push_back(t);
        }
    return tiles;
}

// Directions are told apart without angles: the number grows with the azimuth all the way
// round, and the opposite direction is half a turn (2) on.
TEST(Skyline, DirectionsGrowWithTheirAzimuthAndOppositesAreHalfATurnApart) {
    float last = -3.f;
    for (int i = 0; i <= 3600; ++i) {
        const float a = -3.14159265f + 1e-4f + float(i) * (2.f * 3.14159265f - 2e-4f) / 3600.f;
        const float d = Skyline::direction(std::sin(a), std::cos(a));
        ASSERT_GT(d, last) << "at " << a;
        ASSERT_GT(d, -2.f);
        ASSERT_LE(d, 2.f);
        last = d;
        float opposite = Skyline::direction(-std::sin(a), -std::cos(a)) - d;
        if (opposite < 0) opposite += 4.f;
        ASSERT_NEAR(opposite, 2.f, 1e-5f) << "at " << a;
    }
    // The quarters fall where the azimuth's do, and the length does not count.
    for (auto [x, z, expected] : {std::tuple{0.f, 1.f, 0.f}, {1.f, 0.f, 1.f}, {0.f, -1.f, 2.f}, {-1.f, 0.f, -1.f},
                                  {3.f, 3.f, 0.5f}, {-30.f, -30.f, -1.5f}})
        EXPECT_FLOAT_EQ(Skyline::direction(x, z), expected) << x << ", " << z;
}

TEST(Skyline, HidesOnlyGroundThatCannotBeSeen) {
    int hidden = 0, asked = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Field f(seed);
        std::mt19937 random(seed * 7);
        std::uniform_real_distribution<float> spot(40.f, 160.f);
        for (int e = 0; e < 3; ++e) {
            const float x = spot(random) * 3.f, z = spot(random);
            const glm::vec3 eye{x, f.height(x, z) + 1.7f, z};
            Skyline sky;
            sky.begin(eye);
            std::vector<Tile> tiles = tiles_of(f);
            for (Tile& t : tiles) t.near = sky.nearest(t.lo, t.hi);
            std::sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a.near < b.near; });
            for (const Tile& t : tiles) sky.add_ground(t.lo, t.hi);
            for (const Tile& t : tiles) {
                ++asked;
                if (!sky.hides(t.lo, t.hi)) continue;
                ++hidden;
                // Everything in the box is out of sight, up to its top: points across its top.
                for (float px = t.lo.x; px <= t.hi.x + 0.01f; px += Field::cell)
                    for (float pz = t.lo.z; pz <= t.hi.z + 0.01f; pz += Field::cell) {
                        const glm::vec3 p{px, t.hi.y, pz};
                        ASSERT_TRUE(f.blocked(eye, p)) << "seed " << seed << ": the point (" << px << ", " << pz
                                                       << ") is in sight from (" << x << ", " << z << ")";
                    }
            }
            // The sky it hides is ground.
            sky.settle();
            std::uniform_real_distribution<float> azimuth(-3.14159f, 3.14159f), slope(-0.3f, 0.3f);
            for (int k = 0; k < 400; ++k) {
                const float a = azimuth(random), s = slope(random);
                if (!sky.hides_sky(Skyline::direction(std::sin(a), std::cos(a)),
                                   Skyline::direction(std::sin(a + 0.002f), std::cos(a + 0.002f)), s))
                    continue;
                ASSERT_TRUE(f.meets_ground(eye, glm::normalize(glm::vec3(std::sin(a), s, std::cos(a)))))
                    << "seed " << seed << ": sky at azimuth " << a << ", slope " << s;
            }
        }
    }
    // Behind the ridge and the hills some ground is out of sight: the test is not empty.
    EXPECT_GT(hidden, asked / 20);
}

TEST(Skyline, KeepsWhatPeeksPastOrOver) {
    // Past the side of a piece of ground, in the same narrow slice of direction as its edge.
    Skyline sky;
    sky.begin({0, 0, 0});
    sky.add_ground({0, 10, 100}, {10, 11, 110});
    const float edge = std::atan2(10.f, 100.f) + glm::radians(0.02f);
    const glm::vec3 at = glm::vec3(std::sin(edge), 0, std::cos(edge)) * 300.f;
    EXPECT_FALSE(sky.hides(at, at + glm::vec3(0.05f, 1.f, 0.05f)));
    // Over the top: the box's near top corner rises above where the ground is sure to be.
    sky.begin({0, 0, 0});
    sky.add_ground({-50, 5, 50}, {50, 6, 51});
    EXPECT_FALSE(sky.hides({-1, 0, 100}, {1, 12, 200}));
    EXPECT_TRUE(sky.hides({-1, 0, 100}, {1, 4, 200}));
}

TEST(Skyline, AnswersNoWhenAskedOutOfOrderOrFromAbove) {
    Skyline sky;
    sky.begin({0, 2, 0});
    // A wall of ground ahead, 20 to 30 along z, up to 50 high, and a low patch far behind it.
    sky.add_ground({-100, 50, 20}, {100, 60, 30});
    const glm::vec3 behind_lo{-5, 0, 200}, behind_hi{5, 1, 210};
    EXPECT_TRUE(sky.hides(behind_lo, behind_hi));
    // Nearer than a box already asked: the skyline may hold ground that is not in front of it.
    EXPECT_FALSE(sky.hides({-5, 0, 40}, {5, 1, 50}));
    // The eye over the box: it spans every direction and is never hidden.
    sky.begin({0, 2, 0});
    EXPECT_FALSE(sky.hides({-10, -50, -10}, {10, -40, 10}));
    // Ground never counts for what is no farther than its far side.
    sky.add_ground({-100, 50, 20}, {100, 60, 30});
    EXPECT_FALSE(sky.hides({-5, 0, 25}, {5, 1, 28}));
}

} // namespace
