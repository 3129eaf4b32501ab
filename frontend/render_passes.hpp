#pragma once
// What the renderer's passes share: the frame's view, the terrain's detail distances, the
// shape of a blob shadow, and tests every pass makes.

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "frontend/atmosphere.hpp"
#include "frontend/frame_report.hpp"
#include "frontend/meshes.hpp"

namespace engine {
class Transform;
}

namespace frontend::passes {

// The view a frame is drawn through, worked out once by the renderer and read by every pass.
struct FrameView {
    glm::mat4 view_projection{1.f};
    // What the passes hand their shaders: the same view with x and y shrunk by `clip_shrink`,
    // for a viewport that many times the window's size round it (a guard band). The driver
    // then clips only what reaches far past the window's edges: it would send every draw
    // holding one such vertex through its slow clipping path. A power of two, so each pixel
    // comes out as without it.
    glm::mat4 clip_view_projection{1.f};
    float clip_shrink = 1.f;
    glm::vec3 eye{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
    float projection_scale = 1.7f; // 1 / tan(half the vertical field of view)
    int width = 1280, height = 720; // the window's, which sizes of things on screen are held to
    const engine::Transform* view_transform = nullptr; // its children are hidden (through the scope)
    engine::GameObject* scope_sign = nullptr;
    bool leave_out_hidden = true;
    const Atmosphere* atmosphere = nullptr;
    FrameReport* report = nullptr;

    // Where the fog is 99.5 % thick: 1 - exp(-d²) = 0.995 at d = 2.3.
    float fog_limit() const { return atmosphere->fog_density > 0 ? 2.3f / atmosphere->fog_density : 1e30f; }
    // Pixels a metre spans one metre away.
    float pixels_per_metre() const { return projection_scale * 0.5f * float(height); }
    // The least size in metres that shows as `pixels` at `where`.
    float at_least_pixels(const glm::vec3& where, float pixels) const {
        return pixels * std::max(glm::distance(where, eye), 0.05f) / pixels_per_metre();
    }
};

// A speck of a triangle in the window's corner (clip space), drawn at warm-up so the driver
// builds a pass's variants before play without leaving anything a player could see.
constexpr glm::vec2 warm_up_corner[3] = {{-1.f, -1.f}, {-0.99f, -1.f}, {-1.f, -0.99f}};

// The scope's circle on a window of this size, in pixels.
inline float scope_radius(int width, int height) { return 0.46f * float(std::min(width, height)); }

// Beyond these distances (metres, as a 60-degree view sees them) a terrain chunk is drawn
// from every second, then every fourth sample.
constexpr float terrain_lod_distance[] = {260.f, 480.f};

// A blob shadow is a centre and two rings of vertices: dark in the middle, nothing at the rim.
constexpr int shadow_segments = 8;
constexpr int shadow_blob_vertices = 1 + 2 * shadow_segments;
constexpr int shadow_blob_indices = 3 * 3 * shadow_segments;
// The frame's blobs share one buffer made once: past this many the rest go without.
constexpr int max_shadows = 512;

// Opaque closed shapes: depth tested and written, no blending, back faces culled. Culling
// spares the rasteriser up to half of every animal and tree; meshes are wound clockwise on
// screen (left-handed world).
inline void opaque_closed_shapes() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
}

// Whether `c` takes part in drawing `world` this frame.
inline bool in_world(const engine::Component& c, const engine::World& world) {
    const engine::GameObject& o = c.game_object();
    return &o.world() == &world && !o.pending_destroy() && c.is_active_and_enabled();
}

// Whether any part of the box can be inside the clip volume: false only when all eight
// corners are beyond one and the same plane.
inline bool box_in_view(const glm::mat4& clip, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = clip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            bool all_out = true;
            for (const glm::vec4& c : corners)
                if (side * c[axis] <= c.w) {
                    all_out = false;
                    break;
                }
            if (all_out) return false;
        }
    return true;
}

// The scene shader's inputs, read from the bound array buffer of MeshVertex.
inline void point_at_mesh_vertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

} // namespace frontend::passes
