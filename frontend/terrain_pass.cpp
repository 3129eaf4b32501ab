#include "frontend/terrain_pass.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "frontend/meshes.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

namespace {

// Large height fields are drawn from every other sample: the eye does not tell at distance
// and the software rasteriser is spared half the triangles.
constexpr std::size_t full_detail_samples = 300 * 300;

} // namespace

using namespace passes;

TerrainPass::TerrainPass(const SceneProgram& program, const PrelitProgram& prelit, const MeshStore& store)
    : program_(program), prelit_(prelit), store_(store) {}

TerrainPass::~TerrainPass() { release(terrain_); }

void TerrainPass::plan(engine::World& world, const FrameView& view, const Palette& palette) {
    const auto* terrain = world.find_first<engine::TerrainCollider>();
    planned_now_ = false;
    if (!terrain || !terrain->enabled() || !terrain->valid()) {
        ground_ = nullptr;
        skyline_usable_ = false;
        planned_ = false;
        return;
    }
    // In a new light the surface is lit and uploaded again.
    const Lighting light = Lighting::of(*view.atmosphere);
    if (terrain != source_ || terrain->revision() != revision_ || terrain->heights.data() != data_ || !(light == lit_by_)) {
        planned_ = false;
        release(terrain_);
        const int step = terrain->heights.size() > full_detail_samples ? 2 : 1;
        chunks_.clear();
        Mesh surface = make_terrain(*terrain, step, &chunks_, palette);
        for (MeshVertex& v : surface.vertices) v.color = light.lit(v.color, v.normal);
        lit_by_ = light;
        terrain_ = upload(surface);
        const std::size_t tiles = chunks_.size() * std::size(TerrainChunk{}.tiles);
        counts_.reserve(tiles + chunks_.size());
        offsets_.reserve(tiles + chunks_.size());
        chunk_order_.reserve(chunks_.size());
        tile_order_.reserve(tiles);
        skyline_.reserve(tiles);
        // Where each chunk is in the grid, for its neighbours.
        rows_ = columns_ = 0;
        for (const TerrainChunk& c : chunks_) {
            rows_ = std::max(rows_, c.row + 1);
            columns_ = std::max(columns_, c.column + 1);
        }
        chunk_at_.assign(std::size_t(rows_ * columns_), -1);
        for (std::size_t i = 0; i < chunks_.size(); ++i)
            chunk_at_[std::size_t(chunks_[i].row * columns_ + chunks_[i].column)] = int(i);
        chunk_lod_.assign(chunks_.size(), -1);
        source_ = terrain;
        revision_ = terrain->revision();
        data_ = terrain->heights.data();
    }
    ground_ = terrain;
    // The collider's samples start at its object's position; rotation and scale do not apply.
    const glm::vec3 origin = terrain->transform().position();
    // A view that has not moved sees what it saw: the plan stands.
    if (planned_ && view.view_projection == planned_view_ && view.eye == planned_eye_ && origin == planned_origin_ &&
        view.leave_out_hidden == planned_leave_out_ && view.fog_limit() == planned_fog_)
        return;
    planned_ = planned_now_ = true;
    planned_view_ = view.view_projection;
    planned_eye_ = view.eye;
    planned_origin_ = origin;
    planned_leave_out_ = view.leave_out_hidden;
    planned_fog_ = view.fog_limit();
    skyline_usable_ = false;
    chunk_order_.clear();
    tile_order_.clear();
    counts_.clear();
    offsets_.clear();
    skyline_.begin(view.eye);
    find_tiles_in_view(view, origin);
    // Tiles wholly behind nearer ground are not drawn at all, when the eye stands over the
    // field (outside it, rays may pass under its edge).
    const glm::vec3& eye = view.eye;
    skyline_usable_ = view.leave_out_hidden && terrain->contains(eye.x, eye.z) && eye.y > terrain->height_at(eye.x, eye.z) + 0.05f;
    if (skyline_usable_) {
        auto tile_of = [&](const TileInView& v) -> const TerrainTile& { return chunks_[chunk_order_[v.chunk].chunk].tiles[v.tile]; };
        for (const TileInView& v : tile_order_) skyline_.add_ground(origin + tile_of(v).lo, origin + tile_of(v).hi);
        for (TileInView& v : tile_order_) v.drawn = !skyline_.hides(origin + tile_of(v).lo, origin + tile_of(v).hi);
        skyline_.settle();
    }
    collect_ranges(view);
}

void TerrainPass::find_tiles_in_view(const FrameView& view, const glm::vec3& origin) {
    // Chunks wholly in the fog or outside the view are left out: most of a large field is.
    const float fogged = view.fog_limit();
    const glm::mat4 clip = view.view_projection * glm::translate(glm::mat4(1.f), origin);
    // Coarser with distance on screen (a zoomed view brings them closer).
    const float zoom = view.projection_scale / 1.7320508f; // against a 60-degree view
    auto distance_to = [&](const glm::vec3& lo, const glm::vec3& hi) {
        return glm::length(glm::clamp(view.eye - origin, lo, hi) - (view.eye - origin));
    };
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        const TerrainChunk& c = chunks_[i];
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
        const TerrainChunk& chunk = chunks_[c.chunk];
        for (std::uint8_t t = 0; t < std::size(chunk.tiles); ++t) {
            const TerrainTile& tile = chunk.tiles[t];
            if (tile.count[c.lod] == 0 || distance_to(tile.lo, tile.hi) > fogged || !box_in_view(clip, tile.lo, tile.hi)) continue;
            tile_order_.push_back({skyline_.nearest(origin + tile.lo, origin + tile.hi), std::uint32_t(k), t, true});
        }
    }
    std::sort(tile_order_.begin(), tile_order_.end(), [](const TileInView& a, const TileInView& b) { return a.near < b.near; });
}

void TerrainPass::collect_ranges(const FrameView& view) {
    int triangles = 0;
    auto draw_range = [&](std::uint32_t first, std::uint32_t count) {
        if (count == 0) return;
        triangles += int(count / 3);
        const auto* at = reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t));
        // Ranges that follow on in the buffer are one.
        if (!counts_.empty() && static_cast<const char*>(offsets_.back()) + std::size_t(counts_.back()) * sizeof(std::uint32_t) == at) {
            counts_.back() += GLsizei(count);
            return;
        }
        offsets_.push_back(at);
        counts_.push_back(GLsizei(count));
    };
    for (const TileInView& v : tile_order_)
        if (v.drawn) chunk_order_[v.chunk].tiles_drawn |= std::uint16_t(1u << v.tile);
    for (const ChunkInView& c : chunk_order_)
        if (c.tiles_drawn) chunk_lod_[c.chunk] = std::int8_t(c.lod);
    // Chunk by chunk, nearest first; a chunk's tiles follow on, so its drawn ones are few calls.
    for (const ChunkInView& c : chunk_order_) {
        if (!c.tiles_drawn) continue;
        const TerrainChunk& chunk = chunks_[c.chunk];
        for (std::size_t t = 0; t < std::size(chunk.tiles); ++t)
            if (c.tiles_drawn & (1u << t)) draw_range(chunk.tiles[t].first[c.lod], chunk.tiles[t].count[c.lod]);
        // Skirts only where a neighbour is drawn at another level: at the same level the edges
        // are the same samples and meet without a gap.
        const int neighbour[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (int edge = 0; edge < 4; ++edge) {
            const int row = chunk.row + neighbour[edge][0], column = chunk.column + neighbour[edge][1];
            const bool inside = row >= 0 && column >= 0 && row < rows_ && column < columns_;
            const int other = inside ? chunk_at_[std::size_t(row * columns_ + column)] : -1;
            const bool meets_other_level = other >= 0 && chunk_lod_[std::size_t(other)] >= 0 && chunk_lod_[std::size_t(other)] != c.lod;
            if (!meets_other_level && view.leave_out_hidden) continue;
            draw_range(chunk.skirt_first[c.lod][edge], chunk.skirt_count[c.lod][edge]);
        }
    }
    for (const ChunkInView& c : chunk_order_) chunk_lod_[c.chunk] = -1;
    triangles_ = triangles;
}

void TerrainPass::draw(engine::World& world, const FrameView& view) {
    if (!ground_) {
        // A scene without a height field stands on a flat meadow at y = 0.
        if (world.find_first<engine::Camera>()) {
            program_.use();
            program_.draw(store_.uploaded(MeshStore::Shape::plane), glm::scale(glm::mat4(1.f), glm::vec3(4000.f, 1.f, 4000.f)),
                          glm::vec4(ground_color(0.3f, 0.f, 0.5f), 1.f));
        }
        return;
    }
    view.report->terrain_triangles = triangles_;
    prelit_.set_origin(ground_->transform().position());
    glBindVertexArray(terrain_.vao);
    // One call for every chunk drawn: the rasteriser's cost per call is not small.
    if (!counts_.empty())
        glMultiDrawElements(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_INT, offsets_.data(),
                            GLsizei(counts_.size()));
}

} // namespace frontend
