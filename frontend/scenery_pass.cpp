#include "frontend/scenery_pass.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/scenery.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

namespace {

// Scenery instances smaller than this (pixels across) are drawn from the coarse meshes.
constexpr float coarse_scenery_pixels = 60.f;
// How far each scenery kind is drawn, as a share of the scenery's draw distance.
constexpr float kind_distance[] = {1.f, 1.f, 0.6f, 0.4f, 0.15f};
// How much each kind bends in the wind (per metre squared of height).
constexpr float kind_sway[] = {0.0015f, 0.002f, 0.f, 0.01f, 0.12f};

} // namespace

using namespace passes;

SceneryPass::SceneryPass(const SceneProgram& program) : program_(program), merged_(upload(Mesh{})) { recolour(Palette{}); }

SceneryPass::~SceneryPass() { release(merged_); }

void SceneryPass::recolour(const Palette& palette) {
    for (int coarse = 0; coarse < 2; ++coarse) {
        meshes_[coarse][0] = make_pine(coarse, palette);
        meshes_[coarse][1] = make_broadleaf(coarse, palette);
        meshes_[coarse][2] = make_rock(coarse);
        meshes_[coarse][3] = make_bush(coarse, palette);
        meshes_[coarse][4] = make_grass(coarse, palette);
    }
}

void SceneryPass::draw(engine::World& world, const FrameView& view) {
    const glm::vec3& eye = view.eye;
    const engine::Scenery* scenery = nullptr;
    for (engine::Scenery* s : engine::Scenery::enabled())
        if (s->visible && in_world(*s, world)) {
            scenery = s;
            break;
        }
    scenery_ = scenery;
    if (!scenery) return;
    if (scenery != source_ || scenery->revision() != revision_) {
        // Room for every instance once; each frame only what can be seen is copied in.
        std::size_t vertices = 0, indices = 0;
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
            visible_[k].clear();
            visible_[k].reserve(list.size());
            const std::size_t n = list.size() / engine::scenery_stride;
            vertices += n * meshes_[0][k].vertices.size();
            indices += n * meshes_[0][k].indices.size();
        }
        vertices_.reserve(vertices);
        indices_.reserve(indices);
        glBindVertexArray(merged_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(vertices, 1) * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(indices, 1) * sizeof(std::uint32_t)), nullptr,
                     GL_STREAM_DRAW);
        source_ = scenery;
        revision_ = scenery->revision();
    }
    // The view's planes (left, right, bottom, top, near, far) from the combined matrix.
    const glm::mat4 m = glm::transpose(view.view_projection);
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Rough size of each kind at scale 1: centre height and radius.
    constexpr glm::vec2 extent[] = {{4.5f, 5.f}, {4.f, 4.5f}, {0.3f, 1.3f}, {0.5f, 1.2f}, {0.3f, 0.5f}};
    const float fogged = view.fog_limit();
    const float pixels = view.pixels_per_metre(); // per metre at one metre
    program_.set_color(glm::vec4(1.f));
    vertices_.clear();
    indices_.clear();
    std::size_t open_from = 0; // the grass, last, has one-sided blades
    for (int k = 0; k < engine::scenery_kind_count; ++k) {
        if (k == int(engine::SceneryKind::grass)) open_from = indices_.size();
        const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
        const float reach = std::min(scenery->draw_distance * kind_distance[k], fogged);
        std::vector<float>& shown = visible_[k];
        shown.clear();
        for (std::size_t i = 0; i + engine::scenery_stride <= list.size(); i += engine::scenery_stride) {
            const float scale = list[i + 4];
            const glm::vec3 centre{list[i], list[i + 1] + extent[k].x * scale, list[i + 2]};
            const float radius = extent[k].y * scale;
            if (glm::length(centre - eye) - radius > reach) continue;
            bool inside = true;
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) {
                    inside = false;
                    break;
                }
            if (inside) shown.insert(shown.end(), list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(i + engine::scenery_stride));
        }
        const int count = int(shown.size() / engine::scenery_stride);
        if (count == 0) continue;
        // The instances in view are placed on the processor into one buffer: the software
        // rasteriser runs its vertex stage once per instance otherwise, which costs far more
        // than moving a few thousand vertices here.
        const float t = float(world.time().real_time());
        for (std::size_t i = 0; i < shown.size(); i += engine::scenery_stride) {
            const glm::vec3 at{shown[i], shown[i + 1], shown[i + 2]};
            const float yaw = glm::radians(shown[i + 3]), scale = shown[i + 4];
            // Far instances, small on screen, from the coarse meshes.
            const float across = extent[k].y * scale * pixels / std::max(glm::length(at - eye), 0.01f);
            const Mesh& mesh = meshes_[across < coarse_scenery_pixels ? 1 : 0][k];
            const float c = std::cos(yaw), sn = std::sin(yaw);
            const float bend_x = kind_sway[k] * std::sin(t * 1.7f + at.x * 0.3f + at.z * 0.2f);
            const float bend_z = kind_sway[k] * 0.6f * std::cos(t * 1.3f + at.z * 0.3f);
            const auto base = std::uint32_t(vertices_.size());
            for (const MeshVertex& v : mesh.vertices) {
                const glm::vec3 p = v.position * scale;
                const float y2 = v.position.y * v.position.y;
                vertices_.push_back({{c * p.x + sn * p.z + at.x + bend_x * y2, p.y + at.y, -sn * p.x + c * p.z + at.z + bend_z * y2},
                                            {c * v.normal.x + sn * v.normal.z, v.normal.y, -sn * v.normal.x + c * v.normal.z},
                                            v.color});
            }
            for (std::uint32_t index : mesh.indices) indices_.push_back(base + index);
        }
        view.report->scenery += count;
    }
    if (indices_.empty()) return;
    glBindVertexArray(merged_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(MeshVertex)), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)), indices_.data());
    program_.set_model(glm::mat4(1.f));
    if (open_from > 0) glDrawElements(GL_TRIANGLES, GLsizei(open_from), GL_UNSIGNED_INT, nullptr);
    if (open_from < indices_.size()) {
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, GLsizei(indices_.size() - open_from), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(open_from * sizeof(std::uint32_t)));
        glEnable(GL_CULL_FACE);
    }
}

} // namespace frontend
