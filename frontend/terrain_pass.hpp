#pragma once
// The ground: the height field's surface uploaded once in chunks and tiles at three levels of
// detail, planned each frame (which tiles are in view and not hidden behind nearer ground, at
// which detail, nearest first) and drawn in one call. A scene without a height field stands
// on a flat meadow.

#include <cstdint>
#include <vector>

#include "frontend/lighting.hpp"
#include "frontend/mesh_store.hpp"
#include "frontend/meshes.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"
#include "frontend/skyline.hpp"

namespace engine {
class TerrainCollider;
}

namespace frontend {

class TerrainPass {
public:
    // The ground with `prelit`, a flat meadow with `program`.
    TerrainPass(const SceneProgram& program, const PrelitProgram& prelit, const MeshStore& store);
    ~TerrainPass();
    TerrainPass(const TerrainPass&) = delete;
    TerrainPass& operator=(const TerrainPass&) = delete;

    // Before anything is drawn, as the scenery, the shadows and the sky ask what it found.
    void plan(engine::World& world, const passes::FrameView& view, const Palette& palette);
    // With the pre-lit program in use, set for the frame; may leave the lit one in use.
    void draw(engine::World& world, const passes::FrameView& view);
    // The surface is built again in new colours at the next plan.
    void recolour() { source_ = nullptr; }
    // Whether this frame's plan was made afresh (false: the view had not moved).
    bool planned_now() const { return planned_now_; }

    // This frame's height field, or null.
    const engine::TerrainCollider* ground() const { return ground_; }
    // What the ground hides from this frame's eye, settled for the sky; null when it cannot tell.
    const Skyline* skyline() const { return skyline_usable_ ? &skyline_ : nullptr; }

private:
    struct ChunkInView {
        float near; // along the ground
        std::uint32_t chunk;
        std::uint8_t lod;
        std::uint16_t tiles_drawn; // a bit per tile
    };
    struct TileInView {
        float near;          // along the ground, as the skyline orders them
        std::uint32_t chunk; // in chunk_order_
        std::uint8_t tile;
        bool drawn; // not hidden behind nearer ground
    };
    void find_tiles_in_view(const passes::FrameView& view, const glm::vec3& origin); // the terrain object's position
    void collect_ranges(const passes::FrameView& view); // the index ranges of what is drawn

    const SceneProgram& program_;
    const PrelitProgram& prelit_;
    Lighting lit_by_; // the light the uploaded surface was lit in
    const MeshStore& store_;
    GpuMesh terrain_;
    std::vector<TerrainChunk> chunks_;
    std::vector<int> counts_;
    std::vector<const void*> offsets_;
    std::vector<ChunkInView> chunk_order_;
    std::vector<TileInView> tile_order_;
    int rows_ = 0, columns_ = 0;
    std::vector<int> chunk_at_;          // by row and column; -1 where the field has none
    std::vector<std::int8_t> chunk_lod_; // the level each chunk is drawn at this frame, or -1
    Skyline skyline_;
    bool skyline_usable_ = false;
    int triangles_ = 0;
    const engine::TerrainCollider* source_ = nullptr; // what the uploaded surface was made from
    std::uint32_t revision_ = 0;
    const float* data_ = nullptr;
    const engine::TerrainCollider* ground_ = nullptr;
    // The view the plan was made for.
    bool planned_ = false, planned_now_ = false, planned_leave_out_ = true;
    glm::mat4 planned_view_{0.f};
    glm::vec3 planned_eye_{0.f}, planned_origin_{0.f};
    float planned_fog_ = 0.f;
};

} // namespace frontend
