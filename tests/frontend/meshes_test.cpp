// The renderer culls back faces, so a triangle wound the wrong way is a hole in the world.
#include <cmath>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "frontend/meshes.hpp"

namespace {

using frontend::Mesh;

// Triangles whose winding disagrees with the normals of their corners. Upright faces (the
// terrain's skirts) carry the normals of the edge they hang from and are left out.
int inside_out(const Mesh& m, bool skip_upright = false) {
    int wrong = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, face) < 1e-12f) continue; // a degenerate sliver shows nothing
        if (skip_upright && std::abs(glm::normalize(face).y) < 1e-4f) continue;
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    return wrong;
}

TEST(Meshes, ClosedShapesAreWoundOutwards) {
    const std::pair<std::string, std::function<Mesh()>> shapes[] = {
        {"box", [] { return frontend::make_box(); }},
        {"sphere", [] { return frontend::make_sphere(); }},
        {"cylinder", [] { return frontend::make_cylinder(); }},
        {"cone", [] { return frontend::make_cone(); }},
        {"plane", [] { return frontend::make_plane(); }},
        {"pine", [] { return frontend::make_pine(); }},
        {"broadleaf", [] { return frontend::make_broadleaf(); }},
        {"rock", [] { return frontend::make_rock(); }},
        {"bush", [] { return frontend::make_bush(); }},
        {"far pine", [] { return frontend::make_pine(true); }},
        {"far broadleaf", [] { return frontend::make_broadleaf(true); }},
        {"far rock", [] { return frontend::make_rock(true); }},
        {"far bush", [] { return frontend::make_bush(true); }},
    };
    for (const auto& [name, make] : shapes) {
        const Mesh m = make();
        ASSERT_FALSE(m.indices.empty()) << name;
        EXPECT_EQ(inside_out(m), 0) << name;
    }
}

// Waves of `height` across a square field of `samples` a side, 2 m apart.
engine::TerrainCollider& wavy_terrain(engine::World& world, int samples, float height, float along_x, float along_z) {
    auto& t = world.create_object("Terrain").add_component<engine::TerrainCollider>();
    std::vector<float> heights;
    for (int r = 0; r < samples; ++r)
        for (int c = 0; c < samples; ++c) heights.push_back(height * std::sin(float(c) * along_x) * std::cos(float(r) * along_z));
    t.set_heights(samples, samples, 2.f, heights);
    return t;
}

TEST(Meshes, TerrainFacesTheSky) {
    engine::World world;
    auto& t = wavy_terrain(world, 20, 3.f, 0.4f, 0.3f);
    for (int step : {1, 2}) {
        std::vector<frontend::TerrainChunk> chunks;
        const Mesh m = frontend::make_terrain(t, step, &chunks);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(inside_out(m, true), 0) << "step " << step;
    }
}

// A chunk's tiles and edge skirts share out its triangles at every level, one after another
// with no gap or overlap, and each tile's box holds the surface it draws.
TEST(Meshes, TerrainTilesAndSkirtsShareOutEachChunk) {
    engine::World world;
    auto& t = wavy_terrain(world, 45, 4.f, 0.3f, 0.2f);
    std::vector<frontend::TerrainChunk> chunks;
    const Mesh m = frontend::make_terrain(t, 1, &chunks);
    ASSERT_EQ(chunks.size(), 9u) << "44 cells a side: 16, 16 and 12";
    for (const frontend::TerrainChunk& c : chunks)
        for (int lod = 0; lod < frontend::terrain_lods; ++lod) {
            std::uint32_t at = c.first[lod];
            for (const frontend::TerrainTile& tile : c.tiles) {
                EXPECT_EQ(tile.first[lod], at);
                for (std::uint32_t i = tile.first[lod]; i < tile.first[lod] + tile.count[lod]; ++i) {
                    const glm::vec3 p = m.vertices[m.indices[i]].position;
                    EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, tile.lo - 1e-4f)) && glm::all(glm::lessThanEqual(p, tile.hi + 1e-4f)))
                        << "chunk " << c.row << "," << c.column << " level " << lod;
                }
                at += tile.count[lod];
            }
            for (int edge = 0; edge < 4; ++edge) {
                EXPECT_EQ(c.skirt_first[lod][edge], at);
                EXPECT_GT(c.skirt_count[lod][edge], 0u);
                at += c.skirt_count[lod][edge];
            }
            EXPECT_EQ(at, c.first[lod] + c.count[lod]);
        }
}

} // namespace
