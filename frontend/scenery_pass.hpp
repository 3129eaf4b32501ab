#pragma once
// The scenery (trees, rocks, bushes, grass): the instances in view, each kind within its own
// reach, placed on the processor into one buffer (the software rasteriser runs its vertex
// stage once per instance otherwise, which costs far more than moving a few thousand vertices
// here), coarse when they are small on screen. They bend in the wind in the vertex stage, so
// the buffer is placed and uploaded again only when the set in view (or its detail) changes.

#include <cstdint>
#include <vector>

#include "frontend/lighting.hpp"
#include "frontend/meshes.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"

namespace engine {
class Scenery;
}

namespace frontend {

class SceneryPass {
public:
    SceneryPass();
    ~SceneryPass();
    SceneryPass(const SceneryPass&) = delete;
    SceneryPass& operator=(const SceneryPass&) = delete;

    // In the opaque state; leaves its own program in use.
    void draw(engine::World& world, const passes::FrameView& view);
    void warm_up() const;
    // The meshes of each kind in these colours.
    void recolour(const Palette& palette);
    // This frame's scenery, or null.
    const engine::Scenery* scenery() const { return scenery_; }

private:
    static constexpr int kinds = 5;
    struct Vertex {
        glm::vec3 position, lit; // its colour in the sun and sky light
        // How far it bends (metres) times the cosine and sine of its instance's phase across,
        // then along (where it bends less)
        glm::vec4 sway;
    };
    // Which instances are in view, and at which detail, as keys; false when they are as the
    // buffer already holds them.
    bool find_visible(const engine::Scenery& scenery, const passes::FrameView& view);
    void place(const engine::Scenery& scenery);

    Mesh meshes_[2][kinds]; // one of each kind, near and far, placed per instance
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    int view_projection_ = -1, eye_ = -1, wave_ = -1, color_ = -1;
    LightUniforms light_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    // Per instance in view, kind by kind: its kind, its place in the kind's list and whether it
    // is coarse, packed; this frame's and the buffer's.
    std::vector<std::uint32_t> visible_, placed_;
    std::size_t open_from_ = 0; // the grass, last, has one-sided blades
    int shown_ = 0;
    glm::mat4 seen_from_{0.f}; // the view the visible set was found for
    glm::vec3 seen_eye_{0.f};
    float seen_fog_ = -1.f;
    const engine::Scenery* source_ = nullptr;
    std::uint32_t revision_ = 0;
    const engine::Scenery* scenery_ = nullptr;
    Lighting lit_by_; // the light the placed vertices were lit in
};

} // namespace frontend
