/*
 * Answers height, normal and ray questions against a grid of height samples. Point queries turn
 * world x and z into cell coordinates and share one interpolation routine, while the ray cast
 * clips the ray to the field's box and walks the grid cell by cell, skipping chunks it passes
 * wholly above or below. The height range and chunk bounds are a cache built on demand, so code
 * that reads them runs prepare() first.
 */
#include "engine/physics/terrain_collider.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"

namespace engine {

namespace {
constexpr int chunk = 16; // cells per side of a skip chunk
constexpr float big = 3.0e38f;
} // namespace

void TerrainCollider::set_heights(int r, int c, float cell, std::vector<float> h) {
    // Written as !(cell > 0) so that NaN is turned away too. Both checks come before any field
    // changes, so a throw leaves the old heights in place.
    if (r < 2 || c < 2 || !(cell > 0))
        throw std::invalid_argument("TerrainCollider on " + game_object().path() + ": needs at least 2 × 2 samples and a positive cell size");
    if (h.size() != std::size_t(r) * std::size_t(c))
        throw std::invalid_argument("TerrainCollider on " + game_object().path() + ": " + std::to_string(h.size()) +
                                    " heights for " + std::to_string(r) + " × " + std::to_string(c) + " samples");
    rows = r;
    columns = c;
    cell_size = cell;
    heights = std::move(h);
    ++revision_;
}

void TerrainCollider::prepare() const {
    // cell_size is not part of the key because the cached values are plain heights. Editing a
    // sample in place alters none of the other fields, so only the revision can reveal it.
    if (prepared_revision_ == revision_ && prepared_data_ == heights.data() && prepared_size_ == heights.size() &&
        prepared_rows_ == rows && prepared_columns_ == columns)
        return;
    prepared_revision_ = revision_;
    prepared_data_ = heights.data();
    prepared_size_ = heights.size();
    prepared_rows_ = rows;
    prepared_columns_ = columns;
    chunk_min_.clear();
    chunk_max_.clear();
    chunks_x_ = chunks_z_ = 0;
    min_ = max_ = 0;
    if (!valid()) return;
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    min_ = *lo;
    max_ = *hi;
    const int cells_x = columns - 1, cells_z = rows - 1;
    // Rounds up: 40 columns make 39 cells and (39 + 15) / 16 = 3 chunks, the last one 7 cells
    // wide.
    chunks_x_ = (cells_x + chunk - 1) / chunk;
    chunks_z_ = (cells_z + chunk - 1) / chunk;
    chunk_min_.assign(std::size_t(chunks_x_) * chunks_z_, big);
    chunk_max_.assign(std::size_t(chunks_x_) * chunks_z_, -big);
    for (int cz = 0; cz < chunks_z_; ++cz)
        for (int cx = 0; cx < chunks_x_; ++cx) {
            float mn = big, mx = -big;
            // The far bound is inclusive because cell 15 also uses sample 16. Without the shared
            // border samples a ray could skip a chunk whose peak lies on its edge.
            for (int j = cz * chunk; j <= std::min((cz + 1) * chunk, rows - 1); ++j)
                for (int i = cx * chunk; i <= std::min((cx + 1) * chunk, columns - 1); ++i) {
                    float h = heights[std::size_t(j) * columns + i];
                    mn = std::min(mn, h);
                    mx = std::max(mx, h);
                }
            chunk_min_[std::size_t(cz) * chunks_x_ + cx] = mn;
            chunk_max_[std::size_t(cz) * chunks_x_ + cx] = mx;
        }
}

float TerrainCollider::local_height(float cx, float cz, glm::vec3* normal) const {
    cx = std::clamp(cx, 0.f, float(columns - 1));
    cz = std::clamp(cz, 0.f, float(rows - 1));
    // The far edge belongs to the last cell: with 5 columns, cx = 4 gives i = 3 and u = 1, which
    // keeps i + 1 inside the row.
    int i = std::min(int(cx), columns - 2), j = std::min(int(cz), rows - 2);
    float u = cx - i, v = cz - j;
    const float* row0 = heights.data() + std::size_t(j) * columns + i;
    const float* row1 = row0 + columns;
    float h00 = row0[0], h10 = row0[1], h01 = row1[0], h11 = row1[1];
    float du, dv, h;
    // For corners h00 = 0, h10 = 2, h01 = 4, h11 = 10, the point u = v = 0.25 gives 0 + 0.5 + 1 =
    // 1.5. Past the diagonal the plane is measured back from h11, so u = v = 0.75 gives 10 - 1.5 -
    // 2 = 6.5.
    if (u + v <= 1.f) {
        du = h10 - h00;
        dv = h01 - h00;
        h = h00 + du * u + dv * v;
    } else {
        du = h11 - h01;
        dv = h11 - h10;
        h = h11 - du * (1.f - u) - dv * (1.f - v);
    }
    // du and dv are rises per cell; dividing by cell_size turns them into world slopes.
    if (normal) *normal = glm::normalize(glm::vec3(-du / cell_size, 1.f, -dv / cell_size));
    return h;
}

float TerrainCollider::height_at(float x, float z) const {
    glm::vec3 o = transform().position();
    if (!valid()) return o.y;
    return o.y + local_height((x - o.x) / cell_size, (z - o.z) / cell_size, nullptr);
}

glm::vec3 TerrainCollider::normal_at(float x, float z) const {
    glm::vec3 n(0, 1, 0);
    sample(x, z, n);
    return n;
}

float TerrainCollider::sample(float x, float z, glm::vec3& normal) const {
    glm::vec3 o = transform().position();
    if (!valid()) {
        normal = {0, 1, 0};
        return o.y;
    }
    return o.y + local_height((x - o.x) / cell_size, (z - o.z) / cell_size, &normal);
}

bool TerrainCollider::contains(float x, float z) const {
    if (!valid()) return false;
    glm::vec3 o = transform().position();
    float lx = x - o.x, lz = z - o.z;
    return lx >= 0 && lz >= 0 && lx <= (columns - 1) * cell_size && lz <= (rows - 1) * cell_size;
}

glm::vec3 TerrainCollider::size() const {
    if (!valid()) return glm::vec3(0.f);
    prepare();
    return {(columns - 1) * cell_size, max_ - min_, (rows - 1) * cell_size};
}

float TerrainCollider::min_height() const {
    prepare();
    return min_;
}

float TerrainCollider::max_height() const {
    prepare();
    return max_;
}

bool TerrainCollider::raycast_surface(const glm::vec3& origin, const glm::vec3& d, float max_distance,
                                      float& distance, glm::vec3& normal) const {
    if (!valid()) return false;
    prepare();
    const glm::vec3 base = transform().position();
    const float cs = cell_size;
    // Only x and z are scaled to cells. The ray parameter t is untouched, so it is a world
    // distance as long as d has unit length.
    const float ox = (origin.x - base.x) / cs, oz = (origin.z - base.z) / cs, oy = origin.y - base.y;
    const float dx = d.x / cs, dz = d.z / cs, dy = d.y;
    const int cells_x = columns - 1, cells_z = rows - 1;

    float t0 = 0.f, t1 = max_distance;
    // Narrows [t0, t1] to the stretch of ray between lo and hi on one axis. A ray almost parallel
    // to the slab passes or fails on its start alone, which avoids dividing by nearly zero.
    auto clip = [&](float o, float dir, float lo, float hi) {
        if (std::abs(dir) < 1e-12f) return o >= lo && o <= hi;
        float a = (lo - o) / dir, b = (hi - o) / dir;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(ox, dx, 0.f, float(cells_x)) || !clip(oz, dz, 0.f, float(cells_z)) || !clip(oy, dy, min_, max_))
        return false;

    // Straight down (a ground probe): one cell, no walk.
    if (std::abs(d.x) < 1e-6f && std::abs(d.z) < 1e-6f) {
        if (dy >= 0) return false;
        glm::vec3 n;
        float h = local_height(ox, oz, &n);
        if (oy < h) return false; // starts under the surface
        float t = (oy - h) / -dy;
        if (t > max_distance) return false;
        distance = t;
        normal = n;
        return true;
    }

    const int step_i = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int step_j = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    const float tdx = step_i ? 1.f / std::abs(dx) : big, tdz = step_j ? 1.f / std::abs(dz) : big;
    // Looks about 1e-4 of a cell past a border so that floor picks the cell being entered: moving
    // along -x from 5.0 it finds 4, not 5. Vertical rays have returned by now, so the divisor is
    // not zero.
    const float nudge = 1e-4f / std::max(std::abs(dx), std::abs(dz));

    int i = 0, j = 0;
    float next_x = big, next_z = big;
    auto enter = [&](float t) {
        i = std::clamp(int(std::floor(ox + dx * t)), 0, cells_x - 1);
        j = std::clamp(int(std::floor(oz + dz * t)), 0, cells_z - 1);
        // With ox = 2.25 and dx = 0.5, starting in cell 2, the next x border is at t = (3 - 2.25)
        // / 0.5 = 1.5, and later ones follow every tdx = 2.
        next_x = step_i > 0 ? (i + 1 - ox) / dx : step_i < 0 ? (i - ox) / dx : big;
        next_z = step_j > 0 ? (j + 1 - oz) / dz : step_j < 0 ? (j - oz) / dz : big;
    };

    float t = t0;
    enter(t + nudge);
    int chunk_i = -1, chunk_j = -1;
    while (true) {
        int ci = i / chunk, cj = j / chunk;
        if (ci != chunk_i || cj != chunk_j) {
            chunk_i = ci;
            chunk_j = cj;
            float ex = step_i > 0 ? ((ci + 1) * chunk - ox) / dx : step_i < 0 ? (ci * chunk - ox) / dx : big;
            float ez = step_j > 0 ? ((cj + 1) * chunk - oz) / dz : step_j < 0 ? (cj * chunk - oz) / dz : big;
            float exit = std::min({ex, ez, t1});
            float ya = oy + dy * t, yb = oy + dy * exit;
            std::size_t k = std::size_t(cj) * chunks_x_ + ci;
            if (std::min(ya, yb) > chunk_max_[k] + 1e-4f || std::max(ya, yb) < chunk_min_[k] - 1e-4f) {
                if (exit >= t1) return false;
                // If rounding lands in the same chunk again, chunk_i and chunk_j already match, so
                // the walk goes on by cells and does not repeat the jump.
                t = exit;
                enter(t + nudge);
                continue;
            }
        }

        float end = std::min({next_x, next_z, t1});
        // The two triangles of cell (i, j): crossing from above within [t, end].
        const float* row0 = heights.data() + std::size_t(j) * columns + i;
        const float* row1 = row0 + columns;
        const float h00 = row0[0], h10 = row0[1], h01 = row1[0], h11 = row1[1];
        const float u0 = ox - i, v0 = oz - j;
        float best = big;
        float bu = 0, bv = 0;
        auto test = [&](float k, float du, float dv, bool lower) {
            // The ray's height above the triangle's plane is f0 + f1 * t. Without a fall (f1 >= 0)
            // it can't cross from above; f0 = 10 and f1 = -0.5 give a hit at 20. The small slacks
            // below keep a hit on a border or the diagonal from being missed by both sides.
            float f0 = oy - k - du * u0 - dv * v0;
            float f1 = dy - du * dx - dv * dz;
            if (f1 >= 0) return;
            float hit = -f0 / f1;
            if (hit < t - 1e-5f || hit > end + 1e-5f || hit < 0 || hit > max_distance || hit >= best) return;
            float s = (u0 + dx * hit) + (v0 + dz * hit);
            if (lower ? s > 1.f + 1e-5f : s < 1.f - 1e-5f) return;
            best = hit;
            bu = du;
            bv = dv;
        };
        test(h00, h10 - h00, h01 - h00, true);
        // The first argument is this plane carried back to u = v = 0: corners 0, 2, 4, 10 give 4 +
        // 2 - 10 = -4.
        test(h01 + h10 - h11, h11 - h01, h11 - h10, false);
        if (best < big) {
            distance = std::max(best, 0.f);
            normal = glm::normalize(glm::vec3(-bu / cs, 1.f, -bv / cs));
            return true;
        }
        if (end >= t1) return false;
        if (next_x < next_z) {
            i += step_i;
            t = next_x;
            next_x += tdx;
        } else {
            j += step_j;
            t = next_z;
            next_z += tdz;
        }
        if (i < 0 || i >= cells_x || j < 0 || j >= cells_z) return false;
    }
}

} // namespace engine
