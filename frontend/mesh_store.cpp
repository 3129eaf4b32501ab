/*
 * Unit shapes are built and uploaded once at construction, while asset meshes are converted on
 * first request and cached by address. Uploading a new asset is also the moment when entries of
 * expired assets are released.
 */
#include "frontend/mesh_store.hpp"

#include "engine/render/mesh_asset.hpp"

namespace frontend {

MeshStore::MeshStore() {
    cpu_[0][int(Shape::box)] = make_box();
    cpu_[0][int(Shape::sphere)] = make_sphere();
    cpu_[0][int(Shape::cylinder)] = make_cylinder();
    cpu_[0][int(Shape::plane)] = make_plane();
    cpu_[1][int(Shape::box)] = make_box();
    cpu_[1][int(Shape::sphere)] = make_sphere(4, 6);
    cpu_[1][int(Shape::cylinder)] = make_cylinder(6);
    cpu_[1][int(Shape::plane)] = make_plane();
    for (int k = 0; k < shape_count; ++k) gpu_[k] = upload(cpu_[0][k]);
}

MeshStore::~MeshStore() {
    for (auto& [key, m] : assets_) release(m.gpu);
    for (GpuMesh& m : gpu_) release(m);
}

const MeshStore::AssetMesh& MeshStore::asset(const std::shared_ptr<const engine::MeshAsset>& asset) {
    auto it = assets_.find(asset.get());
    // The cache holds no ownership, so a matching address is not enough: lock() gives null for a
    // dead asset whose address was reused, and the mesh is then rebuilt.
    if (it != assets_.end() && it->second.asset.lock() == asset) return it->second;
    // Meshes whose assets are gone (a scene left behind) go with the next upload.
    for (auto i = assets_.begin(); i != assets_.end();)
        if (i->second.asset.expired()) {
            release(i->second.gpu);
            i = assets_.erase(i);
        } else {
            ++i;
        }
    Mesh cpu;
    cpu.vertices.reserve(asset->positions.size());
    for (std::size_t i = 0; i < asset->positions.size(); ++i)
        cpu.vertices.push_back({asset->positions[i], asset->normals[i], asset->colors[i]});
    cpu.indices = asset->indices;
    glm::vec3 mean{0.f};
    for (const glm::vec3& c : asset->colors) mean += c;
    if (!asset->colors.empty()) mean /= float(asset->colors.size());
    AssetMesh& slot = assets_[asset.get()];
    release(slot.gpu);
    // Braced initialisers run left to right, so upload(cpu) reads the mesh before it is moved
    // from. Extents are half sizes: lo.x = -1 and hi.x = 3 give centre 1 and extent 2.
    slot = AssetMesh{asset, upload(cpu), std::move(cpu), (asset->lo + asset->hi) * 0.5f, (asset->hi - asset->lo) * 0.5f, mean};
    return slot;
}

} // namespace frontend
