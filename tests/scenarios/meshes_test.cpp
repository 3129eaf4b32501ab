// The meshes tools/scenes/meshes.py writes: each loads, stays within what the software
// rasteriser can afford, and is wound outwards, so lighting and any face culling see the
// outside of every part.

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/render/mesh_asset.hpp"

namespace {

using engine::MeshAsset;

using Point = std::tuple<float, float, float>;
Point key(const glm::vec3& p) { return {p.x, p.y, p.z}; }

// Parts of a mesh are closed surfaces. Seen by position (a part's caps have vertices of their
// own), every edge is run once each way by the two faces beside it; the faces an edge joins
// make up a piece, and a piece wound outwards encloses a positive volume.
struct Pieces {
    bool closed = true;
    std::vector<double> volumes;
};

Pieces pieces_of(const MeshAsset& m) {
    const std::size_t n = m.triangle_count();
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](std::size_t t) {
        while (parent[t] != t) t = parent[t] = parent[parent[t]];
        return t;
    };
    std::map<std::pair<Point, Point>, std::vector<std::size_t>> edges; // directed, by position
    for (std::size_t t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k)
            edges[{key(m.positions[m.indices[3 * t + k]]), key(m.positions[m.indices[3 * t + (k + 1) % 3]])}].push_back(t);
    Pieces out;
    for (const auto& [edge, faces] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (faces.size() != 1 || back == edges.end() || back->second.size() != 1) {
            out.closed = false;
            continue;
        }
        parent[root(faces[0])] = root(back->second[0]);
    }
    std::map<std::size_t, double> volume;
    for (std::size_t t = 0; t < n; ++t) {
        const glm::dvec3 a = m.positions[m.indices[3 * t]], b = m.positions[m.indices[3 * t + 1]],
                         c = m.positions[m.indices[3 * t + 2]];
        volume[root(t)] += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    for (const auto& [r, v] : volume) out.volumes.push_back(v);
    return out;
}

TEST(ShippedMeshes, LoadWithinTheirBudgetAndAreWoundOutwards) {
    engine::Resources resources(engine::default_content_dir() / "resources");
    const struct {
        const char* name;
        std::size_t most_triangles;
        glm::vec3 lo, hi; // where it reaches at least, in metres
        std::size_t fewest_triangles = 100, fewest_parts = 2;
    } meshes[] = {
        // The bore along +z, the muzzle 0.8 m ahead, the butt 0.44 m behind, the bolt handle on
        // the right, the scope on top.
        {"meshes/rifle", 1500, {-0.02f, -0.14f, -0.43f}, {0.06f, 0.08f, 0.79f}},
        // Noses forward, antlers and ears up.
        {"meshes/deer_head", 600, {-0.25f, -0.12f, -0.16f}, {0.25f, 0.55f, 0.25f}},
        {"meshes/boar_head", 600, {-0.18f, -0.16f, -0.21f}, {0.18f, 0.28f, 0.39f}},
        {"meshes/wolf_head", 600, {-0.14f, -0.1f, -0.16f}, {0.14f, 0.26f, 0.27f}},
        // Bodies round their colliders' middles, rump to chest along z; legs from the hip
        // down to the ground, with a hoof or paw; tails from the rump back.
        {"meshes/deer_body", 300, {-0.17f, -0.2f, -0.63f}, {0.17f, 0.23f, 0.63f}, 100, 1},
        {"meshes/deer_neck", 120, {-0.09f, -0.33f, -0.3f}, {0.09f, 0.28f, 0.17f}, 30, 1},
        {"meshes/deer_front_leg", 120, {-0.05f, -0.71f, -0.06f}, {0.05f, 0.05f, 0.06f}, 30},
        {"meshes/deer_hind_leg", 120, {-0.07f, -0.71f, -0.09f}, {0.07f, 0.07f, 0.12f}, 30},
        {"meshes/deer_tail", 60, {-0.035f, -0.09f, -0.06f}, {0.035f, 0.07f, 0.07f}, 20, 1},
        {"meshes/boar_body", 300, {-0.28f, -0.27f, -0.65f}, {0.28f, 0.38f, 0.67f}, 100, 1},
        {"meshes/boar_front_leg", 120, {-0.08f, -0.39f, -0.09f}, {0.08f, 0.05f, 0.09f}, 30},
        {"meshes/boar_hind_leg", 120, {-0.09f, -0.39f, -0.1f}, {0.09f, 0.08f, 0.1f}, 30},
        {"meshes/boar_tail", 60, {-0.017f, -0.19f, -0.05f}, {0.017f, 0.015f, 0.08f}, 20, 1},
        {"meshes/wolf_body", 300, {-0.14f, -0.23f, -0.59f}, {0.14f, 0.3f, 0.7f}, 100},
        {"meshes/wolf_front_leg", 120, {-0.05f, -0.54f, -0.06f}, {0.05f, 0.05f, 0.06f}, 30},
        {"meshes/wolf_hind_leg", 120, {-0.07f, -0.54f, -0.07f}, {0.07f, 0.07f, 0.11f}, 30},
        {"meshes/wolf_tail", 80, {-0.05f, -0.13f, -0.3f}, {0.05f, 0.1f, 0.3f}, 20, 1},
    };
    for (const auto& want : meshes) {
        SCOPED_TRACE(want.name);
        std::shared_ptr<const MeshAsset> m;
        ASSERT_NO_THROW(m = resources.require<MeshAsset>(want.name));
        EXPECT_GE(m->triangle_count(), want.fewest_triangles);
        EXPECT_LE(m->triangle_count(), want.most_triangles);
        EXPECT_TRUE(glm::all(glm::lessThanEqual(m->lo, want.lo))) << m->lo.x << " " << m->lo.y << " " << m->lo.z;
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(m->hi, want.hi))) << m->hi.x << " " << m->hi.y << " " << m->hi.z;
        EXPECT_TRUE(glm::all(glm::lessThan(m->hi - m->lo, (want.hi - want.lo) * 1.3f))) << "not blown up";

        int against = 0;
        for (std::size_t t = 0; t < m->triangle_count(); ++t) {
            const std::uint32_t* i = &m->indices[3 * t];
            const glm::vec3 a = m->positions[i[0]], b = m->positions[i[1]], c = m->positions[i[2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k)
                if (!(glm::dot(face, m->normals[i[k]]) > 0.f) && ++against <= 5)
                    ADD_FAILURE() << "triangle " << t << " corner " << k << " has a normal against its winding";
        }
        EXPECT_EQ(against, 0);

        const Pieces p = pieces_of(*m);
        EXPECT_TRUE(p.closed) << "an edge not run once each way: a hole or a face wound against its neighbours";
        EXPECT_GE(p.volumes.size(), want.fewest_parts);
        for (double v : p.volumes) EXPECT_GT(v, 0.0) << "a part wound inwards";
    }
}

} // namespace
