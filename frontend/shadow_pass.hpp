#pragma once
// Soft blob shadows on the ground: the mesh renderers that cast them grouped by the ancestor
// they stand round (an animal's parts give one shadow), and nearby trees and bushes, each an
// ellipse drawn out away from the sun, following the ground's slopes.

#include <vector>

#include <glm/glm.hpp>

#include "frontend/render_passes.hpp"

namespace engine {
class Scenery;
class TerrainCollider;
} // namespace engine

namespace frontend {

class ShadowPass {
public:
    ShadowPass();
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Over the opaque world; `ground` and `scenery` as this frame draws them, or null.
    void draw(engine::World& world, const passes::FrameView& view, const engine::TerrainCollider* ground,
              const engine::Scenery* scenery);
    void warm_up() const;

private:
    struct Caster {
        const engine::Transform* key = nullptr;
        glm::vec2 origin{0.f}, right{1.f, 0.f}, forward{0.f, 1.f}; // the group's frame on the ground
        glm::vec2 lo{0.f}, hi{0.f};                               // its footprint in that frame
        float bottom = 0.f, top = 0.f;                            // world heights
    };
    struct ShadowVertex {
        glm::vec3 position;
        float darkness;
    };
    void collect_casters(engine::World& world);
    // An ellipse round `centre`: `shape` takes the unit circle to its rim.
    void add_shadow(glm::vec2 centre, const glm::mat2& shape, float darkness, FrameReport& report);
    float ground_at(float x, float z) const;

    std::vector<Caster> casters_;
    std::vector<ShadowVertex> vertices_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    int eye_ = -1, view_projection_ = -1, fog_ = -1;
    const engine::TerrainCollider* ground_ = nullptr; // this frame's
};

} // namespace frontend
