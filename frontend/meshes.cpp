/*
 * Builds indexed triangle meshes for simple solids, plants, rocks and the ground. The solids are
 * about one unit in size and white, so that Mesh::add can scale, place and tint copies of them
 * into trees and bushes. Rocks start from a sphere that is pushed about and then cut into facets,
 * and grass is written blade by blade. The terrain is sampled from the collider's heights and,
 * when the caller wants chunks, stored at several levels of detail with skirts along the chunk
 * edges. Solid shapes are wound counter-clockwise seen from outside, which new shapes must match
 * to survive face culling.
 */
#include "frontend/meshes.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/terrain_collider.hpp"

namespace frontend {

namespace {

constexpr float pi = 3.14159265358979f;

// A small repeatable hash in 0..1, so meshes look the same on every run.
float hash01(float x, float y) {
    const float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
    // Taking off the floor rather than truncating keeps negative values in range too: -2.25 gives
    // 0.75.
    return h - std::floor(h);
}

// The corners go round the edge counter-clockwise seen from the front, since the normal is taken
// from (b - a) x (d - a). All four must lie in one plane, as they share that normal.
void flat_quad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 color) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    const auto base = std::uint32_t(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n, color});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

// Appends a transformed copy, shifting its indices past the vertices already here. The placement
// must be invertible and must not mirror, or the triangles would turn inside out. `other` must be
// a different mesh, because growing `vertices` would invalidate the loop over it.
void Mesh::add(const Mesh& other, const glm::mat4& placement, const glm::vec3& color) {
    const auto base = std::uint32_t(vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
    // such as a trunk stretched to 0.35 by 3 by 0.35; the placement itself would tilt them.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (const MeshVertex& v : other.vertices)
        vertices.push_back({glm::vec3(placement * glm::vec4(v.position, 1.f)), glm::normalize(normal_matrix * v.normal),
                            v.color * color});
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

// A cube of side 1 about the origin. Each face has its own four vertices, 24 in all, because a
// shared corner could not hold three different normals.
Mesh make_box() {
    Mesh m;
    const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The helper axis must not be parallel to n, or the cross product below would be zero; the
        // top and bottom faces therefore take x instead of y. With b = n x a, a x b gives n again,
        // so the corner order faces outwards.
        const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, a);
        const glm::vec3 c = n * 0.5f;
        const auto base = std::uint32_t(m.vertices.size());
        for (const glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            m.vertices.push_back({c + a * (0.5f * k.x) + b * (0.5f * k.y), n, glm::vec3(1.f)});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// A sphere of diameter 1, with rows running from the +y pole down to the -y pole. Each row repeats
// its first point at the end, so the index loop needs no wrap-around: 3 rings and 5 segments give
// 4 x 6 = 24 vertices and 30 triangles.
Mesh make_sphere(int rings, int segments) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = pi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * pi * float(s) / float(segments);
            const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({n * 0.5f, n, glm::vec3(1.f)});
        }
    }
    const auto row = std::uint32_t(segments + 1);
    for (std::uint32_t r = 0; r < std::uint32_t(rings); ++r)
        for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
            // a and b are the same column in two neighbouring rows. At the poles a whole row falls
            // on one point, so one triangle of each pair there has practically no area; make_rock
            // has to drop these.
            const std::uint32_t a = r * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

// A cylinder of diameter 1 and height 1 about the origin. The caps do not share the side's rim
// vertices, since the side needs outward normals and the caps vertical ones.
Mesh make_cylinder(int segments) {
    Mesh m;
    const auto n = std::uint32_t(segments);
    for (std::uint32_t s = 0; s <= n; ++s) {
        const float theta = 2 * pi * float(s) / float(segments);
        const glm::vec3 d{std::cos(theta), 0, std::sin(theta)};
        m.vertices.push_back({d * 0.5f + glm::vec3(0, -0.5f, 0), d, glm::vec3(1.f)});
        m.vertices.push_back({d * 0.5f + glm::vec3(0, 0.5f, 0), d, glm::vec3(1.f)});
    }
    for (std::uint32_t s = 0; s < n; ++s) {
        // Even vertices lie on the bottom rim and odd ones on the top, so a and a + 1 form one
        // upright and a + 2 and a + 3 the next.
        const std::uint32_t a = 2 * s;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (float y : {-0.5f, 0.5f}) {
        const glm::vec3 up{0, y > 0 ? 1.f : -1.f, 0};
        const auto centre = std::uint32_t(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, up, glm::vec3(1.f)});
        for (std::uint32_t s = 0; s <= n; ++s) {
            const float theta = 2 * pi * float(s) / float(segments);
            m.vertices.push_back({{0.5f * std::cos(theta), y, 0.5f * std::sin(theta)}, up, glm::vec3(1.f)});
        }
        for (std::uint32_t s = 0; s < n; ++s) {
            // The angle grows from +x towards +z, which is clockwise seen from above, so the top
            // cap takes its rim points in reverse order and the bottom cap takes them as they
            // come.
            if (y > 0) m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
            else m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
        }
    }
    return m;
}

// A cone with a base of diameter 1 at y = 0 and its tip at y = 1. Unlike the cylinder it stands on
// the origin, and no disc closes its base.
Mesh make_cone(int segments) {
    Mesh m;
    const auto n = std::uint32_t(segments);
    for (std::uint32_t s = 0; s <= n; ++s) {
        const float theta = 2 * pi * float(s) / float(segments);
        const glm::vec3 d{std::cos(theta), 0, std::sin(theta)};
        // For radius 0.5 and height 1 the side's normal leans up by 0.5 for each 1 outwards. The
        // tip is stored once per segment so that each copy can carry its own side's normal.
        const glm::vec3 normal = glm::normalize(d + glm::vec3(0, 0.5f, 0));
        m.vertices.push_back({d * 0.5f, normal, glm::vec3(1.f)});
        m.vertices.push_back({{0, 1, 0}, normal, glm::vec3(1.f)});
    }
    for (std::uint32_t s = 0; s < n; ++s) {
        const std::uint32_t a = 2 * s;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2});
    }
    return m;
}

Mesh make_plane() {
    Mesh m;
    flat_quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, glm::vec3(1.f));
    return m;
}

// The trunk's centre is at half its height, so the tree stands on y = 0. The coarse form changes
// only the number of sides, keeping the tree's size and layout the same.
Mesh make_pine(bool coarse, const Palette& palette) {
    Mesh m;
    const glm::vec3 bark{0.36f, 0.25f, 0.16f}, needles = palette.needles;
    m.add(make_cylinder(coarse ? 3 : 5), glm::scale(glm::translate(glm::mat4(1.f), {0, 1.5f, 0}), {0.35f, 3.f, 0.35f}), bark);
    const Mesh cone = make_cone(coarse ? 5 : 7);
    for (int i = 0; i < 3; ++i) {
        // The cones start at 1.8, 4.0 and 6.2 with widths 4.2, 3.1 and 2.0. Each is 3.6 high, so
        // it reaches past the foot of the next and leaves no gap; the top one ends at 9.8.
        const float y = 1.8f + 2.2f * float(i), width = 4.2f - 1.1f * float(i);
        const glm::vec3 tint = needles * (0.9f + 0.12f * float(i));
        m.add(cone, glm::scale(glm::translate(glm::mat4(1.f), {0, y, 0}), {width, 3.6f, width}), tint);
    }
    return m;
}

Mesh make_broadleaf(bool coarse, const Palette& palette) {
    Mesh m;
    const glm::vec3 bark{0.38f, 0.28f, 0.18f}, leaves = palette.leaves;
    m.add(make_cylinder(coarse ? 3 : 5), glm::scale(glm::translate(glm::mat4(1.f), {0, 1.6f, 0}), {0.45f, 3.2f, 0.45f}), bark);
    const Mesh ball = coarse ? make_sphere(3, 5) : make_sphere(4, 7);
    // Each lump is a centre in xyz and a diameter in w. The first spans heights 2.7 to 6.5, so the
    // trunk, which ends at 3.2, runs up into the crown.
    const glm::vec4 lumps[] = {{0, 4.6f, 0, 3.8f}, {1.1f, 4.0f, 0.4f, 2.6f}, {-0.6f, 5.2f, -0.5f, 2.9f}};
    for (const glm::vec4& l : lumps)
        m.add(ball, glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(l)), glm::vec3(l.w)),
              leaves * (0.9f + 0.1f * l.y / 5.f));
    return m;
}

Mesh make_rock(bool coarse) {
    Mesh m = coarse ? make_sphere(3, 5) : make_sphere(5, 7);
    for (MeshVertex& v : m.vertices) {
        // A factor from 0.75 to 1.25. Rounding the normal makes vertices that fall in the same
        // cell move alike, which keeps coincident points such as those at a pole together.
        const float bump = 0.75f + 0.5f * hash01(std::round(v.normal.x * 8), std::round(v.normal.z * 8 + v.normal.y * 3));
        v.position = v.position * glm::vec3(1.4f, 0.8f, 1.1f) * bump;
        // Presses the underside flat just below the origin, so the rock has a level base there.
        v.position.y = std::max(v.position.y, -0.1f);
        v.color = glm::vec3(0.5f, 0.49f, 0.46f) * (0.85f + 0.3f * hash01(v.position.x, v.position.z));
    }
    // Facets: one normal per triangle reads as stone.
    Mesh flat;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // The sphere's collapsed pole triangles end here; normalising their near-zero cross
        // product would give meaningless normals.
        if (glm::dot(n, n) < 1e-12f) continue;
        n = glm::normalize(n);
        // The origin lies inside the rock, so a normal pointing against the triangle's centre
        // points inwards. Flipping it also means swapping b and c below, or the winding would
        // contradict the normal.
        const bool inward = glm::dot(n, a.position + b.position + c.position) < 0;
        if (inward) n = -n;
        const auto base = std::uint32_t(flat.vertices.size());
        for (const MeshVertex* v : {&a, inward ? &c : &b, inward ? &b : &c}) flat.vertices.push_back({v->position, n, v->color});
        flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
    }
    return flat;
}

Mesh make_bush(bool coarse, const Palette& palette) {
    Mesh m;
    const Mesh ball = coarse ? make_sphere(3, 4) : make_sphere(4, 6);
    // Centre and width, as in make_broadleaf, but with the height cut to 0.8 of the width. The
    // first lump thus reaches from about 1.02 down to -0.02, just touching the ground.
    const glm::vec4 lumps[] = {{0, 0.5f, 0, 1.3f}, {0.55f, 0.4f, 0.2f, 0.9f}, {-0.5f, 0.45f, -0.2f, 1.0f}};
    for (const glm::vec4& l : lumps)
        m.add(ball, glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(l)), {l.w, l.w * 0.8f, l.w}),
              palette.bushes);
    return m;
}

Mesh make_grass(bool coarse, const Palette& palette) {
    // A tuft of thin tapering blades leaning out from the middle; drawn without culling, so
    // both faces show.
    Mesh m;
    const int blades = coarse ? 4 : 7;
    for (int i = 0; i < blades; ++i) {
        // Blades are spread evenly and then turned by up to 0.4 radians. With seven blades the
        // spacing is about 0.9, so neighbours never change places. The second argument to hash01
        // tells apart the several random values of one blade.
        const float a = 2.f * pi * float(i) / float(blades) + 0.4f * hash01(float(i), 1.f);
        const glm::vec3 out{std::cos(a), 0, std::sin(a)};
        const glm::vec3 across{-out.z, 0, out.x};
        const glm::vec3 root = out * (0.12f * hash01(float(i), 2.f));
        const float height = 0.35f + 0.3f * hash01(float(i), 3.f);
        const glm::vec3 tip = root + out * (0.18f + 0.1f * hash01(float(i), 4.f)) + glm::vec3(0, height, 0);
        const auto base = std::uint32_t(m.vertices.size());
        const glm::vec3 up{0, 1, 0}; // lit like the ground it grows on
        m.vertices.push_back({root - across * 0.045f, up, palette.grass_root});
        m.vertices.push_back({root + across * 0.045f, up, palette.grass_root});
        m.vertices.push_back({tip, up, palette.grass_tip});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    return m;
}

// Expects height01 from 0 to 1 and slope as 1 minus the normal's y, so 0 is level and 1 is
// upright. The order of the mixes matters: steepness is laid over the height colours, and rock
// over earth.
glm::vec3 ground_color(float height01, float slope, float noise, const Palette& palette) {
    const glm::vec3 meadow = palette.ground_low, dry = palette.ground_high, earth = palette.ground_steep,
                    rock = palette.ground_rock;
    glm::vec3 c = glm::mix(meadow, dry, glm::clamp(height01 * 1.4f - 0.3f + (noise - 0.5f) * 0.4f, 0.f, 1.f));
    // Earth sets in at slope 0.25 and is full at 0.5; rock below runs from 0.55 to 0.8. A slope of
    // 0.4 is therefore 60 percent earth and no rock.
    c = glm::mix(c, earth, glm::clamp((slope - 0.25f) * 4.f, 0.f, 1.f));
    c = glm::mix(c, rock, glm::clamp((slope - 0.55f) * 4.f, 0.f, 1.f));
    return c * (0.9f + 0.2f * noise);
}

// Takes every step-th sample of the collider's field; an invalid collider gives an empty mesh and
// leaves `chunks` alone. With `chunks` null the mesh holds only the finest level, without skirts.
// Otherwise all levels share one vertex and index list, and each chunk records its ranges in it.
Mesh make_terrain(const engine::TerrainCollider& t, int step, std::vector<TerrainChunk>* chunks, const Palette& palette) {
    Mesh m;
    if (!t.valid()) return m;
    step = std::max(step, 1);
    const int cols = (t.columns - 1) / step + 1, rows = (t.rows - 1) / step + 1;
    const float lo = t.min_height(), hi = t.max_height();
    // A level field would otherwise divide by zero when heights are scaled to 0..1.
    const float range = hi > lo ? hi - lo : 1.f;
    // Clamping lets the normal calculation ask for neighbours beyond the border; the border sample
    // then stands in for the missing one.
    auto h = [&](int r, int c) {
        r = std::clamp(r, 0, t.rows - 1);
        c = std::clamp(c, 0, t.columns - 1);
        return t.heights[std::size_t(r) * std::size_t(t.columns) + std::size_t(c)];
    };
    // The height of a sample of the stepped grid.
    auto height = [&](int rr, int cc) { return h(std::min(rr * step, t.rows - 1), std::min(cc * step, t.columns - 1)); };
    // A sample of the stepped grid, lit by the slope of the full-resolution field.
    auto vertex = [&](int rr, int cc) {
        const int r = std::min(rr * step, t.rows - 1), c = std::min(cc * step, t.columns - 1);
        const float y = h(r, c);
        // Height differences across two cells, with the two-cell distance as y: level ground gives
        // straight up, and a rise of one cell size per cell gives 45 degrees. A sample gets the
        // same normal at each level, so shading does not shift between them.
        const glm::vec3 n = glm::normalize(glm::vec3((h(r, c - 1) - h(r, c + 1)), 2.f * t.cell_size,
                                                     (h(r - 1, c) - h(r + 1, c))));
        // Half the noise varies by sample and half by blocks of 6 by 6 samples, giving both fine
        // grain and broad patches.
        const float noise = hash01(float(c) * 0.37f, float(r) * 0.41f) * 0.5f +
                            hash01(std::floor(float(c) / 6.f), std::floor(float(r) / 6.f)) * 0.5f;
        return MeshVertex{{float(c) * t.cell_size, y, float(r) * t.cell_size}, n,
                          ground_color((y - lo) / range, 1.f - n.y, noise, palette)};
    };
    // The grid lines of [a, b] every `s` samples, the last one always included.
    auto lines = [](int a, int b, int s, std::vector<int>& out) {
        out.clear();
        // Stops short of b so that b is added exactly once: from 0 to 10 by 4 gives 0, 4, 8, 10.
        // Chunks whose length is no multiple of the step still end on their shared edge.
        for (int k = a; k < b; k += s) out.push_back(k);
        out.push_back(b);
    };
    // How far the chunk's edges at a level stray from its finest edges, at most.
    auto edge_error = [&](int r0, int r1, int c0, int c1, int lod) {
        const int s = 1 << lod;
        float worst = 0.f;
        auto along = [&](auto height_at, int a, int b) {
            for (int k = a; k < b; k += s) {
                const int e = std::min(k + s, b);
                for (int i = k + 1; i < e; ++i) {
                    // Compares each skipped sample with the straight line between the kept ones.
                    // Heights 0, 3, 0 at a step of 2 give an error of 3; level 0 skips nothing and
                    // gives 0.
                    const float f = float(i - k) / float(e - k);
                    worst = std::max(worst, std::abs(height_at(i) - (height_at(k) * (1 - f) + height_at(e) * f)));
                }
            }
        };
        for (int r : {r0, r1}) along([&](int c) { return height(r, c); }, c0, c1);
        for (int c : {c0, c1}) along([&](int r) { return height(r, c); }, r0, r1);
        return worst;
    };
    const int n = terrain_chunk_cells;
    const int lods = chunks ? terrain_lods : 1;
    std::vector<int> rs, cs;
    for (int r0 = 0; r0 + 1 < rows; r0 += n)
        for (int c0 = 0; c0 + 1 < cols; c0 += n) {
            // The last line is the next chunk's first, so neighbours meet on the same samples.
            const int r1 = std::min(r0 + n, rows - 1), c1 = std::min(c0 + n, cols - 1);
            TerrainChunk chunk;
            chunk.row = r0 / n;
            chunk.column = c0 / n;
            chunk.lo = glm::vec3(1e30f);
            chunk.hi = glm::vec3(-1e30f);
            for (int lod = 0; lod < lods; ++lod) {
                lines(r0, r1, 1 << lod, rs);
                lines(c0, c1, 1 << lod, cs);
                const auto base = std::uint32_t(m.vertices.size());
                const auto width = std::uint32_t(cs.size());
                for (int r : rs)
                    for (int c : cs) m.vertices.push_back(vertex(r, c));
                chunk.first[lod] = std::uint32_t(m.indices.size());
                // Tile by tile: the tile of a cell is where its first sample falls in the chunk.
                constexpr int across = terrain_tiles_across;
                auto tile_of = [&](int sample, int origin) { return std::min((sample - origin) * across / n, across - 1); };
                const int tiles = chunks ? across * across : 1;
                // Inside this loop t is the tile's number and hides the collider; t / across is
                // its row and t % across its column. Tiles that no cell starts in keep a count of
                // 0.
                for (int t = 0; t < tiles; ++t) {
                    TerrainTile& tile = chunk.tiles[t];
                    tile.first[lod] = std::uint32_t(m.indices.size());
                    if (lod == 0) {
                        tile.lo = glm::vec3(1e30f);
                        tile.hi = glm::vec3(-1e30f);
                    }
                    for (std::uint32_t i = 0; i + 1 < rs.size(); ++i) {
                        if (chunks && tile_of(rs[i], r0) != t / across) continue;
                        for (std::uint32_t j = 0; j + 1 < width; ++j) {
                            if (chunks && tile_of(cs[j], c0) != t % across) continue;
                            // a and b lie on one row, d and e on the next, so both triangles face
                            // up.
                            const std::uint32_t a = base + i * width + j, b = a + 1, d = a + width, e = d + 1;
                            // Split along (c + 1, r) - (c, r + 1), as the collider does.
                            m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
                            if (lod == 0)
                                for (std::uint32_t k : {a, b, d, e}) {
                                    tile.lo = glm::min(tile.lo, m.vertices[k].position);
                                    tile.hi = glm::max(tile.hi, m.vertices[k].position);
                                }
                        }
                    }
                    tile.count[lod] = std::uint32_t(m.indices.size()) - tile.first[lod];
                }
                if (chunks) {
                    // Skirts deep enough to close the gap to a neighbour at any level: the two
                    // edges share their samples, so each strays from the finest edge by at
                    // most the coarsest level's error there.
                    const float depth = 0.5f + edge_error(r0, r1, c0, c1, lod) + edge_error(r0, r1, c0, c1, terrain_lods - 1);
                    auto skirt = [&](std::uint32_t p0, std::uint32_t p1, glm::vec3 out) {
                        const auto q = std::uint32_t(m.vertices.size());
                        for (std::uint32_t p : {p0, p1}) {
                            // A copy, because push_back may move the vector's storage. It keeps
                            // the ground's normal and colour, so the skirt blends in with the edge
                            // above it.
                            MeshVertex v = m.vertices[p];
                            v.position.y -= depth;
                            m.vertices.push_back(v);
                        }
                        const glm::vec3 a = m.vertices[p0].position, b = m.vertices[p1].position, c = m.vertices[q].position;
                        // Tests which way p0, p1, q would face and picks the winding that faces
                        // out, so callers may pass the edge's ends in either order.
                        if (glm::dot(glm::cross(b - a, c - a), out) > 0)
                            m.indices.insert(m.indices.end(), {p0, p1, q, p1, q + 1, q});
                        else
                            m.indices.insert(m.indices.end(), {p0, q, p1, p1, q, q + 1});
                    };
                    // Edge by edge (towards -z, +z, -x, +x), so only the edges that meet a
                    // neighbour at another level need be drawn.
                    const auto height = std::uint32_t(rs.size());
                    for (int edge = 0; edge < 4; ++edge) {
                        chunk.skirt_first[lod][edge] = std::uint32_t(m.indices.size());
                        if (edge < 2) {
                            const std::uint32_t row = edge == 0 ? 0 : (height - 1) * width;
                            for (std::uint32_t j = 0; j + 1 < width; ++j)
                                skirt(base + row + j, base + row + j + 1, {0, 0, edge == 0 ? -1.f : 1.f});
                        } else {
                            const std::uint32_t column = edge == 2 ? 0 : width - 1;
                            for (std::uint32_t i = 0; i + 1 < height; ++i)
                                skirt(base + i * width + column, base + (i + 1) * width + column, {edge == 2 ? -1.f : 1.f, 0, 0});
                        }
                        chunk.skirt_count[lod][edge] = std::uint32_t(m.indices.size()) - chunk.skirt_first[lod][edge];
                    }
                }
                // Covers the tiles and then the four skirts, which were appended in that order
                // without a break.
                chunk.count[lod] = std::uint32_t(m.indices.size()) - chunk.first[lod];
                if (lod == 0)
                    for (std::uint32_t k = base; k < m.vertices.size(); ++k) {
                        chunk.lo = glm::min(chunk.lo, m.vertices[k].position);
                        chunk.hi = glm::max(chunk.hi, m.vertices[k].position);
                    }
            }
            if (chunks && chunk.count[0] > 0) chunks->push_back(chunk);
        }
    return m;
}

} // namespace frontend
