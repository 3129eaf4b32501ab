#pragma once
// The scenery (trees, rocks, bushes, grass): the instances in view, each kind within its own
// reach, placed on the processor into one buffer (the software rasteriser runs its vertex
// stage once per instance otherwise, which costs far more than moving a few thousand vertices
// here), coarse when they are small on screen, and bending in the wind.

#include <cstdint>
#include <vector>

#include "frontend/meshes.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"

namespace engine {
class Scenery;
}

namespace frontend {

class SceneryPass {
public:
    explicit SceneryPass(const SceneProgram& program);
    ~SceneryPass();
    SceneryPass(const SceneryPass&) = delete;
    SceneryPass& operator=(const SceneryPass&) = delete;

    // With the scene program in use.
    void draw(engine::World& world, const passes::FrameView& view);
    // The meshes of each kind in these colours.
    void recolour(const Palette& palette);
    // This frame's scenery, or null.
    const engine::Scenery* scenery() const { return scenery_; }

private:
    static constexpr int kinds = 5;
    const SceneProgram& program_;
    Mesh meshes_[2][kinds]; // one of each kind, near and far, placed per instance
    GpuMesh merged_;        // the instances in view this frame
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<float> visible_[kinds]; // this frame's instances in view, per kind
    const engine::Scenery* source_ = nullptr;
    std::uint32_t revision_ = 0;
    const engine::Scenery* scenery_ = nullptr;
};

} // namespace frontend
