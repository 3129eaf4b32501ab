#pragma once
// Mesh renderers: the opaque ones placed on the processor into one buffer and drawn in one
// call, coarser when they are a few pixels across; glowing and see-through ones one by one.

#include <cstdint>
#include <vector>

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
    // frame. May leave either in use.
    void draw(engine::World& world, const passes::FrameView& view, bool transparent);

private:
    struct Part {
        MeshStore::Shape shape = MeshStore::Shape::box;
        glm::mat4 model{1.f};
        const MeshStore::AssetMesh* asset = nullptr; // drawn instead of the shape
    };
    int parts_of(const engine::MeshRenderer& r, Part out[3]);
    void batch(const Mesh& mesh, const glm::mat4& model, const glm::vec3& color);

    const SceneProgram& program_;
    const PrelitProgram& prelit_;
    Lighting light_; // this frame's
    MeshStore& store_;
    GpuMesh batch_;
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t vertex_capacity_ = 0, index_capacity_ = 0;
    std::size_t renderers_seen_ = std::size_t(-1);
};

} // namespace frontend
