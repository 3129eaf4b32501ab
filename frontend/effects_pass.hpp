#pragma once
// What is drawn over the opaque world and blended: the paths of bullets in flight (a trace
// while time runs slow, a tracer streak at full speed) and the effects (puffs, marks, sprays,
// wounds, flashes), each live one placed into one buffer of fixed size each frame; past its
// room the rest wait for a later frame.

#include <vector>

#include <glm/glm.hpp>

#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"

namespace frontend {

class EffectsPass {
public:
    explicit EffectsPass(const SceneProgram& program);
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    // Where each bullet has been, a point every half metre: every frame, drawn or not.
    void follow_bullets(engine::World& world);
    // With the scene program in use.
    void draw_traces(engine::World& world, const passes::FrameView& view);
    void draw(engine::World& world, const passes::FrameView& view);
    // The trace buffer bound with a speck in it, for the scene program's warm-up.
    void bind_speck() const;
    void warm_up() const;

private:
    static constexpr int max_traces = 8, trace_points = 64;
    struct Trace {
        const engine::GameObject* bullet = nullptr;
        int count = 0;
        glm::vec3 points[trace_points];
        glm::vec3 head{0.f}; // where the bullet is now, between the kept points
        bool seen = false;
    };
    struct EffectVertex {
        glm::vec3 position;
        glm::vec4 color;
    };
    static constexpr int max_effect_vertices = 64 * 1024;
    void draw_tracers(engine::World& world, const passes::FrameView& view);
    // A disc round `centre` spanned by `a` and `b` (its two radii), its centre `inner`, its rim
    // `outer`.
    void add_disc(const glm::vec3& centre, const glm::vec3& a, const glm::vec3& b, const glm::vec4& inner,
                  const glm::vec4& outer, int segments);

    const SceneProgram& scene_;
    Trace traces_[max_traces];
    std::vector<MeshVertex> trace_vertices_;
    unsigned trace_vao_ = 0, trace_vbo_ = 0;
    std::vector<EffectVertex> vertices_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0;
    int view_projection_ = -1, eye_ = -1, fog_color_ = -1, fog_density_ = -1;
};

} // namespace frontend
