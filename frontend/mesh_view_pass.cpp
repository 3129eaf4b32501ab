#include "frontend/canvas_pass.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/rect_transform.hpp"
#include "engine/render/mesh_view.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

namespace {

// A turntable's light comes from over the viewer's left shoulder, whatever the world's sun:
// the side turned to the player is the lit one.
const glm::vec3 key_light = glm::normalize(glm::vec3(-0.45f, 0.75f, -0.5f));
// Room left round the mesh inside its rectangle.
constexpr float margin = 1.08f;

} // namespace

void CanvasPass::draw_mesh_view(const engine::MeshView& mesh_view, const engine::Rect& r, const passes::FrameView& frame) {
    const engine::MeshView& view = mesh_view;
    if (!view.mesh || view.mesh->positions.empty() || view.mesh->indices.empty()) return;
    const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    const int w = int(std::ceil(r.x + r.width)) - x0, h = int(std::ceil(r.y + r.height)) - y0;
    if (w < 2 || h < 2) return;
    // What the canvas batched so far lies under the mesh.
    flush();
    const MeshStore::AssetMesh& asset = store_.asset(view.mesh);

    glViewport(x0, y0, w, h);
    glScissor(x0, y0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    passes::opaque_closed_shapes();

    // Turning about its own middle; seen from a little above, orthographically, so it fills
    // the rectangle at every angle: its width turning is the radius of its footprint.
    const glm::vec3 e = asset.extents;
    const float radius = std::max(std::hypot(e.x, e.z), 1e-3f);
    const float tilt = glm::radians(std::clamp(view.tilt, -80.f, 80.f));
    const float aspect = float(w) / float(h);
    const float half_h = margin * std::max(e.y * std::cos(tilt) + radius * std::abs(std::sin(tilt)), radius / aspect);
    const float half_w = half_h * aspect;
    const float distance = 4.f * radius + 2.f * e.y + 1.f;
    const glm::vec3 eye = glm::vec3(0.f, std::sin(tilt), -std::cos(tilt)) * distance;
    const glm::mat4 camera = glm::lookAtLH(eye, glm::vec3(0.f), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::orthoLH_NO(-half_w, half_w, -half_h, half_h, 0.01f, 2.f * distance);
    const glm::mat4 view_projection = projection * camera;
    const glm::mat4 model = glm::translate(glm::rotate(glm::mat4(1.f), glm::radians(view.angle_at(seconds_)),
                                                       glm::vec3(0, 1, 0)),
                                           -asset.center);

    scene_.use();
    scene_.set_view(view_projection, eye);
    scene_.set_light(key_light, *frame.atmosphere, 0.f);
    scene_.set_emission(0.f);
    scene_.draw(asset.gpu, model, view.color.vec());

    // Back to the canvas's state for what follows.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.width, frame.height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    ++frame.report->mesh_views;
}

} // namespace frontend
