#include "frontend/renderer.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/scenery.hpp"
#include "frontend/meshes.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

namespace {

// Large height fields are drawn from every other sample: the eye does not tell at distance
// and the software rasteriser is spared half the triangles.
constexpr std::size_t full_detail_samples = 300 * 300;
// Scenery instances smaller than this (pixels across) are drawn from the coarse meshes.
constexpr float coarse_scenery_pixels = 60.f;
// How far each scenery kind is drawn, as a share of the scenery's draw distance.
constexpr float kind_distance[] = {1.f, 1.f, 0.6f, 0.4f, 0.15f};
// How much each kind bends in the wind (per metre squared of height).
constexpr float kind_sway[] = {0.0015f, 0.002f, 0.f, 0.01f, 0.12f};

} // namespace

using namespace passes;

void Renderer::plan_terrain(engine::World& world) {
    const auto* terrain = world.find_first<engine::TerrainCollider>();
    ground_ = nullptr;
    skyline_usable_ = false;
    chunk_order_.clear();
    tile_order_.clear();
    chunk_counts_.clear();
    chunk_offsets_.clear();
    if (!terrain || !terrain->enabled() || !terrain->valid()) return;
    if (terrain != terrain_source_ || terrain->revision() != terrain_revision_ || terrain->heights.data() != terrain_data_) {
        release(terrain_);
        const int step = terrain->heights.size() > full_detail_samples ? 2 : 1;
        terrain_chunks_.clear();
        terrain_ = upload(make_terrain(*terrain, step, &terrain_chunks_, palette_));
        const std::size_t tiles = terrain_chunks_.size() * std::size(TerrainChunk{}.tiles);
        chunk_counts_.reserve(tiles + terrain_chunks_.size());
        chunk_offsets_.reserve(tiles + terrain_chunks_.size());
        chunk_order_.reserve(terrain_chunks_.size());
        tile_order_.reserve(tiles);
        skyline_.reserve(tiles);
        // Where each chunk is in the grid, for its neighbours.
        chunk_rows_ = chunk_columns_ = 0;
        for (const TerrainChunk& c : terrain_chunks_) {
            chunk_rows_ = std::max(chunk_rows_, c.row + 1);
            chunk_columns_ = std::max(chunk_columns_, c.column + 1);
        }
        chunk_at_.assign(std::size_t(chunk_rows_ * chunk_columns_), -1);
        for (std::size_t i = 0; i < terrain_chunks_.size(); ++i)
            chunk_at_[std::size_t(terrain_chunks_[i].row * chunk_columns_ + terrain_chunks_[i].column)] = int(i);
        chunk_lod_.assign(terrain_chunks_.size(), -1);
        terrain_source_ = terrain;
        terrain_revision_ = terrain->revision();
        terrain_data_ = terrain->heights.data();
    }
    ground_ = terrain;
    // The collider's samples start at its object's position; rotation and scale do not apply.
    const glm::vec3 origin = terrain->transform().position();
    skyline_.begin(eye_);
    find_tiles_in_view(origin);
    // Tiles wholly behind nearer ground are not drawn at all, when the eye stands over the
    // field (outside it, rays may pass under its edge).
    skyline_usable_ = leave_out_hidden && terrain->contains(eye_.x, eye_.z) && eye_.y > terrain->height_at(eye_.x, eye_.z) + 0.05f;
    if (skyline_usable_) {
        auto tile_of = [&](const TileInView& v) -> const TerrainTile& { return terrain_chunks_[chunk_order_[v.chunk].chunk].tiles[v.tile]; };
        for (const TileInView& v : tile_order_) skyline_.add_ground(origin + tile_of(v).lo, origin + tile_of(v).hi);
        for (TileInView& v : tile_order_) v.drawn = !skyline_.hides(origin + tile_of(v).lo, origin + tile_of(v).hi);
        skyline_.settle();
    }
    collect_terrain_ranges();
}

void Renderer::find_tiles_in_view(const glm::vec3& origin) {
    // Chunks wholly in the fog or outside the view are left out: most of a large field is.
    const float fogged = fog_limit();
    const glm::mat4 clip = view_projection_ * glm::translate(glm::mat4(1.f), origin);
    // Coarser with distance on screen (a zoomed view brings them closer).
    const float zoom = projection_scale_ / 1.7320508f; // against a 60-degree view
    auto distance_to = [&](const glm::vec3& lo, const glm::vec3& hi) {
        return glm::length(glm::clamp(eye_ - origin, lo, hi) - (eye_ - origin));
    };
    for (std::size_t i = 0; i < terrain_chunks_.size(); ++i) {
        const TerrainChunk& c = terrain_chunks_[i];
        const float distance = distance_to(c.lo, c.hi);
        if (distance > fogged || !box_in_view(clip, c.lo, c.hi)) continue;
        const float seen_at = distance / std::max(zoom, 1e-3f);
        const std::uint8_t lod = seen_at < terrain_lod_distance[0] ? 0 : seen_at < terrain_lod_distance[1] ? 1 : 2;
        chunk_order_.push_back({skyline_.nearest(origin + c.lo, origin + c.hi), std::uint32_t(i), lod, 0});
    }
    // Nearest first, so the depth test spares the rasteriser the hills behind; the skyline
    // is asked in that order too.
    std::sort(chunk_order_.begin(), chunk_order_.end(), [](const ChunkInView& a, const ChunkInView& b) { return a.near < b.near; });
    for (std::size_t k = 0; k < chunk_order_.size(); ++k) {
        const ChunkInView& c = chunk_order_[k];
        const TerrainChunk& chunk = terrain_chunks_[c.chunk];
        for (std::uint8_t t = 0; t < std::size(chunk.tiles); ++t) {
            const TerrainTile& tile = chunk.tiles[t];
            if (tile.count[c.lod] == 0 || distance_to(tile.lo, tile.hi) > fogged || !box_in_view(clip, tile.lo, tile.hi)) continue;
            tile_order_.push_back({skyline_.nearest(origin + tile.lo, origin + tile.hi), std::uint32_t(k), t, true});
        }
    }
    std::sort(tile_order_.begin(), tile_order_.end(), [](const TileInView& a, const TileInView& b) { return a.near < b.near; });
}

void Renderer::collect_terrain_ranges() {
    int triangles = 0;
    auto draw_range = [&](std::uint32_t first, std::uint32_t count) {
        if (count == 0) return;
        triangles += int(count / 3);
        const auto* at = reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t));
        // Ranges that follow on in the buffer are one.
        if (!chunk_counts_.empty() && static_cast<const char*>(chunk_offsets_.back()) + std::size_t(chunk_counts_.back()) * sizeof(std::uint32_t) == at) {
            chunk_counts_.back() += GLsizei(count);
            return;
        }
        chunk_offsets_.push_back(at);
        chunk_counts_.push_back(GLsizei(count));
    };
    for (const TileInView& v : tile_order_)
        if (v.drawn) chunk_order_[v.chunk].tiles_drawn |= std::uint16_t(1u << v.tile);
    for (const ChunkInView& c : chunk_order_)
        if (c.tiles_drawn) chunk_lod_[c.chunk] = std::int8_t(c.lod);
    // Chunk by chunk, nearest first; a chunk's tiles follow on, so its drawn ones are few calls.
    for (const ChunkInView& c : chunk_order_) {
        if (!c.tiles_drawn) continue;
        const TerrainChunk& chunk = terrain_chunks_[c.chunk];
        for (std::size_t t = 0; t < std::size(chunk.tiles); ++t)
            if (c.tiles_drawn & (1u << t)) draw_range(chunk.tiles[t].first[c.lod], chunk.tiles[t].count[c.lod]);
        // Skirts only where a neighbour is drawn at another level: at the same level the edges
        // are the same samples and meet without a gap.
        const int neighbour[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (int edge = 0; edge < 4; ++edge) {
            const int row = chunk.row + neighbour[edge][0], column = chunk.column + neighbour[edge][1];
            const bool inside = row >= 0 && column >= 0 && row < chunk_rows_ && column < chunk_columns_;
            const int other = inside ? chunk_at_[std::size_t(row * chunk_columns_ + column)] : -1;
            const bool meets_other_level = other >= 0 && chunk_lod_[std::size_t(other)] >= 0 && chunk_lod_[std::size_t(other)] != c.lod;
            if (!meets_other_level && leave_out_hidden) continue;
            draw_range(chunk.skirt_first[c.lod][edge], chunk.skirt_count[c.lod][edge]);
        }
    }
    for (const ChunkInView& c : chunk_order_) chunk_lod_[c.chunk] = -1;
    report_.terrain_triangles = triangles;
}

void Renderer::draw_terrain(engine::World& world) {
    if (!ground_) {
        // A scene without a height field stands on a flat meadow at y = 0.
        if (world.find_first<engine::Camera>())
            draw_mesh(shape_gpu_[int(Shape::plane)], glm::scale(glm::mat4(1.f), glm::vec3(4000.f, 1.f, 4000.f)),
                      glm::vec4(ground_color(0.3f, 0.f, 0.5f), 1.f));
        return;
    }
    const glm::mat4 model = glm::translate(glm::mat4(1.f), ground_->transform().position());
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(uniform_color_, 1, 1, 1, 1);
    glBindVertexArray(terrain_.vao);
    // One call for every chunk drawn: the rasteriser's cost per call is not small.
    if (!chunk_counts_.empty())
        glMultiDrawElements(GL_TRIANGLES, chunk_counts_.data(), GL_UNSIGNED_INT, chunk_offsets_.data(),
                            GLsizei(chunk_counts_.size()));
}

float Renderer::ground_at(float x, float z) const { return ground_ ? ground_->height_at(x, z) : 0.f; }

void Renderer::draw_scenery(engine::World& world, const glm::vec3& eye, float seconds) {
    (void)seconds;
    const engine::Scenery* scenery = nullptr;
    for (engine::Scenery* s : engine::Scenery::enabled())
        if (s->visible && in_world(*s, world)) {
            scenery = s;
            break;
        }
    frame_scenery_ = scenery;
    if (!scenery) return;
    if (scenery != scenery_source_ || scenery->revision() != scenery_revision_) {
        // Room for every instance once; each frame only what can be seen is copied in.
        std::size_t vertices = 0, indices = 0;
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
            visible_[k].clear();
            visible_[k].reserve(list.size());
            const std::size_t n = list.size() / engine::scenery_stride;
            vertices += n * scenery_cpu_[0][k].vertices.size();
            indices += n * scenery_cpu_[0][k].indices.size();
        }
        merged_vertices_.reserve(vertices);
        merged_indices_.reserve(indices);
        glBindVertexArray(merged_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(vertices, 1) * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(indices, 1) * sizeof(std::uint32_t)), nullptr,
                     GL_STREAM_DRAW);
        scenery_source_ = scenery;
        scenery_revision_ = scenery->revision();
    }
    // The view's planes (left, right, bottom, top, near, far) from the combined matrix.
    const glm::mat4 m = glm::transpose(view_projection_);
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Rough size of each kind at scale 1: centre height and radius.
    constexpr glm::vec2 extent[] = {{4.5f, 5.f}, {4.f, 4.5f}, {0.3f, 1.3f}, {0.5f, 1.2f}, {0.3f, 0.5f}};
    const float fogged = fog_limit();
    const float pixels = projection_scale_ * 0.5f * float(view_height_); // per metre at one metre
    glUniform4f(uniform_color_, 1, 1, 1, 1);
    merged_vertices_.clear();
    merged_indices_.clear();
    std::size_t open_from = 0; // the grass, last, has one-sided blades
    for (int k = 0; k < engine::scenery_kind_count; ++k) {
        if (k == int(engine::SceneryKind::grass)) open_from = merged_indices_.size();
        const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
        const float reach = std::min(scenery->draw_distance * kind_distance[k], fogged);
        std::vector<float>& shown = visible_[k];
        shown.clear();
        for (std::size_t i = 0; i + engine::scenery_stride <= list.size(); i += engine::scenery_stride) {
            const float scale = list[i + 4];
            const glm::vec3 centre{list[i], list[i + 1] + extent[k].x * scale, list[i + 2]};
            const float radius = extent[k].y * scale;
            if (glm::length(centre - eye) - radius > reach) continue;
            bool inside = true;
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) {
                    inside = false;
                    break;
                }
            if (inside) shown.insert(shown.end(), list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(i + engine::scenery_stride));
        }
        const int count = int(shown.size() / engine::scenery_stride);
        if (count == 0) continue;
        // The instances in view are placed on the processor into one buffer: the software
        // rasteriser runs its vertex stage once per instance otherwise, which costs far more
        // than moving a few thousand vertices here.
        const float t = float(world.time().real_time());
        for (std::size_t i = 0; i < shown.size(); i += engine::scenery_stride) {
            const glm::vec3 at{shown[i], shown[i + 1], shown[i + 2]};
            const float yaw = glm::radians(shown[i + 3]), scale = shown[i + 4];
            // Far instances, small on screen, from the coarse meshes.
            const float across = extent[k].y * scale * pixels / std::max(glm::length(at - eye), 0.01f);
            const Mesh& mesh = scenery_cpu_[across < coarse_scenery_pixels ? 1 : 0][k];
            const float c = std::cos(yaw), sn = std::sin(yaw);
            const float bend_x = kind_sway[k] * std::sin(t * 1.7f + at.x * 0.3f + at.z * 0.2f);
            const float bend_z = kind_sway[k] * 0.6f * std::cos(t * 1.3f + at.z * 0.3f);
            const auto base = std::uint32_t(merged_vertices_.size());
            for (const MeshVertex& v : mesh.vertices) {
                const glm::vec3 p = v.position * scale;
                const float y2 = v.position.y * v.position.y;
                merged_vertices_.push_back({{c * p.x + sn * p.z + at.x + bend_x * y2, p.y + at.y, -sn * p.x + c * p.z + at.z + bend_z * y2},
                                            {c * v.normal.x + sn * v.normal.z, v.normal.y, -sn * v.normal.x + c * v.normal.z},
                                            v.color});
            }
            for (std::uint32_t index : mesh.indices) merged_indices_.push_back(base + index);
        }
        report_.scenery += count;
    }
    if (merged_indices_.empty()) return;
    glBindVertexArray(merged_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(merged_vertices_.size() * sizeof(MeshVertex)), merged_vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(merged_indices_.size() * sizeof(std::uint32_t)), merged_indices_.data());
    const glm::mat4 model(1.f);
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    if (open_from > 0) glDrawElements(GL_TRIANGLES, GLsizei(open_from), GL_UNSIGNED_INT, nullptr);
    if (open_from < merged_indices_.size()) {
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, GLsizei(merged_indices_.size() - open_from), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(open_from * sizeof(std::uint32_t)));
        glEnable(GL_CULL_FACE);
    }
}

} // namespace frontend
