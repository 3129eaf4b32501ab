#pragma once
// Mesh renderers: the opaque ones placed on the processor into one buffer and drawn in one
// call, coarser when they are a few pixels across; glowing and see-through ones one by one.

#include <cstdint>
#include <vector>

#include "engine/core/bounds.hpp"
#include "frontend/lighting.hpp"
#include "frontend/mesh_store.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"

namespace engine {
class MeshRenderer;
}

namespace frontend {

class MeshPass {
public:
    // Glowing and see-through meshes with `program`, the batch with `prelit`.
    MeshPass(const SceneProgram& program, const PrelitProgram& prelit, MeshStore& store);
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // With the scene program in use and the opaque state set; the pre-lit one set for the
    // frame. May leave either in use. The see-through ones drawn are those the frame's
    // opaque draw found in view.
    void draw(engine::World& world, const passes::FrameView& view, bool transparent);

private:
    struct Part {
        MeshStore::Shape shape = MeshStore::Shape::box;
        glm::mat4 model{1.f};
        const MeshStore::AssetMesh* asset = nullptr; // drawn instead of the shape
    };
    // `to_world`: the renderer's object's local-to-world matrix.
    int parts_of(const engine::MeshRenderer& r, const glm::mat4& to_world, Part out[3]);
    void batch(const Mesh& mesh, const glm::mat4& model, const glm::vec3& color);
    // One renderer in view: glowing and see-through ones drawn now, the rest batched.
    // `bounds` is only read for an opaque one.
    void draw_one(const engine::MeshRenderer& r, const glm::mat4& to_world, const engine::Bounds& bounds, const passes::FrameView& view,
                  float pixels, bool transparent);
    // Draws what was batched.
    void flush_batch(const passes::FrameView& view);

    const SceneProgram& program_;
    const PrelitProgram& prelit_;
    Lighting light_; // this frame's
    MeshStore& store_;
    GpuMesh batch_;
    struct InView {
        const engine::MeshRenderer* renderer;
        glm::mat4 to_world;
    };
    std::vector<InView> see_through_; // in view this frame, for the see-through draw
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t vertex_capacity_ = 0, index_capacity_ = 0;
    std::size_t renderers_seen_ = std::size_t(-1);
};

} // namespace frontend
