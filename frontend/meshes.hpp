#pragma once
// The geometry the renderer draws, built on the CPU: unit primitives, the terrain's surface
// from its height field and the few scenery meshes that are drawn as instances.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class TerrainCollider;
}

namespace frontend {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 color; // multiplies the material's colour
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // triangles

    void add(const Mesh& other, const glm::mat4& placement, const glm::vec3& color);
};

// Every closed mesh is wound so that cross(b - a, c - a) points out of it, along its normals;
// in the game's left-handed world that is clockwise on screen, which is what the renderer
// keeps when it culls back faces.
//
// Unit primitives, centred on the origin: a 1 × 1 × 1 box; a sphere and a cylinder of
// diameter 1 and height 1; a 1 × 1 plane facing +y.
Mesh make_box();
Mesh make_sphere(int rings = 6, int segments = 10);
Mesh make_cylinder(int segments = 10);
Mesh make_cone(int segments = 12); // base at y = 0, apex at y = 1, diameter 1
Mesh make_plane();

// The colours of a hunting ground's ground and plants (the defaults: a green meadow).
struct Palette {
    glm::vec3 ground_low{0.36f, 0.52f, 0.22f}, ground_high{0.55f, 0.55f, 0.3f}, ground_steep{0.45f, 0.37f, 0.26f},
        ground_rock{0.5f, 0.48f, 0.45f};
    glm::vec3 needles{0.16f, 0.34f, 0.17f}, leaves{0.27f, 0.45f, 0.18f}, bushes{0.24f, 0.38f, 0.15f},
        grass_root{0.32f, 0.47f, 0.19f}, grass_tip{0.52f, 0.64f, 0.28f};
    bool operator==(const Palette&) const = default;
};

// Scenery, base at the origin, about 1 unit = 1 metre at scale 1; `coarse` for far away.
Mesh make_pine(bool coarse = false, const Palette& palette = {});
Mesh make_broadleaf(bool coarse = false, const Palette& palette = {});
Mesh make_rock(bool coarse = false);
Mesh make_bush(bool coarse = false, const Palette& palette = {});
Mesh make_grass(bool coarse = false, const Palette& palette = {});

// Terrain colours by height and slope.
glm::vec3 ground_color(float height01, float slope, float noise, const Palette& palette = {});

// A square patch of the terrain, at three levels of detail: level l takes every 2^l-th
// sample, and its triangles are indices [first[l], first[l] + count[l]), skirts included
// (strips hanging from its edges, so no gap shows where it meets a neighbour drawn at
// another level). It lies inside [lo, hi] (the terrain object's local frame).
// Its surface comes in tiles, 4 × 4 to a chunk, each one range of indices at every level,
// so the renderer can draw them nearest first and leave out those behind a hill; the skirts
// follow them.
inline constexpr int terrain_lods = 3;
inline constexpr int terrain_tiles_across = 4;
struct TerrainTile {
    std::uint32_t first[terrain_lods] = {}, count[terrain_lods] = {};
    glm::vec3 lo{0.f}, hi{0.f};
};
struct TerrainChunk {
    std::uint32_t first[terrain_lods] = {}, count[terrain_lods] = {};
    // The skirts of each edge: towards -z, +z, -x, +x.
    std::uint32_t skirt_first[terrain_lods][4] = {}, skirt_count[terrain_lods][4] = {};
    TerrainTile tiles[terrain_tiles_across * terrain_tiles_across];
    glm::vec3 lo{0.f}, hi{0.f};
    int row = 0, column = 0; // in the grid of chunks, along z and x
};
inline constexpr int terrain_chunk_cells = 16;

// The surface in the terrain object's local frame (the collider's samples), coloured by
// height and slope, its triangles grouped in chunks of 16 × 16 cells so the renderer can
// leave out what is behind the camera or lost in the fog and draw the far ones coarser.
// Each chunk and level has its own vertices, so a draw of a few chunks reads only theirs.
// `step` skips samples for a coarser mesh (1 = every sample). Without `chunks`, the mesh
// holds the finest level only, without skirts.
Mesh make_terrain(const engine::TerrainCollider& terrain, int step = 1, std::vector<TerrainChunk>* chunks = nullptr,
                  const Palette& palette = {});

} // namespace frontend
