#pragma once
// The meshes mesh renderers are made of: the unit shapes, on the processor at two levels of
// detail for the batch and uploaded for what is drawn one by one; and mesh assets, uploaded
// the first time one is drawn. Shared by the world's meshes and the canvas's turntables.

#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>

#include "frontend/meshes.hpp"
#include "frontend/scene_program.hpp"

namespace engine {
struct MeshAsset;
}

namespace frontend {

class MeshStore {
public:
    enum class Shape { box, sphere, cylinder, plane };
    static constexpr int shape_count = 4;

    struct AssetMesh {
        std::weak_ptr<const engine::MeshAsset> asset; // an address may be reused by another asset
        GpuMesh gpu;
        Mesh cpu;
        glm::vec3 center{0.f}, extents{0.f}; // its box, for when it is a few pixels across
        glm::vec3 mean_color{1.f};
    };

    MeshStore();
    ~MeshStore();
    MeshStore(const MeshStore&) = delete;
    MeshStore& operator=(const MeshStore&) = delete;

    // `coarse`: the few-pixels-across version.
    const Mesh& shape(Shape s, bool coarse) const { return cpu_[coarse ? 1 : 0][int(s)]; }
    const GpuMesh& uploaded(Shape s) const { return gpu_[int(s)]; }
    // The asset's meshes, uploaded now if they are not yet; those of assets gone go then too.
    const AssetMesh& asset(const std::shared_ptr<const engine::MeshAsset>& asset);

private:
    Mesh cpu_[2][shape_count];
    GpuMesh gpu_[shape_count];
    std::unordered_map<const engine::MeshAsset*, AssetMesh> assets_;
};

} // namespace frontend
