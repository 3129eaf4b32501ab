/*
 * Draws the trees, rocks, bushes and grass in view from one merged vertex and index buffer. Each
 * frame draw() picks the scenery, sizes the buffers if the source changed and lets find_visible()
 * turn the view into packed keys; place() runs only when those keys differ from the ones already
 * placed. place() bakes position, colour and light into world-space vertices, so new light or
 * colours empty placed_ to ask for a rebuild. The wind comes from a uniform, so it moves without
 * an upload.
 */
#include "frontend/scenery_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/scenery.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/shaders.hpp"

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

SceneryPass::SceneryPass() : program_(make_program(scenery_vertex_shader, scene_fragment_shader)) {
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    eye_ = glGetUniformLocation(program_, "u_eye");
    wave_ = glGetUniformLocation(program_, "u_wave");
    light_ = LightUniforms(program_);
    color_ = glGetUniformLocation(program_, "u_color");
    // A uniform is set on the current program. White is set once here, as the colours are in the
    // vertices.
    glUseProgram(program_);
    glUniform4f(color_, 1, 1, 1, 1);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Storage for a single element, until draw() meets a scenery and sizes both buffers for it.
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex), nullptr, GL_STATIC_DRAW);
    // The vertex array stores its element buffer binding, so ebo_ is bound while vao_ is; draw()
    // and place() bind vao_ first for the same reason.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(std::uint32_t), nullptr, GL_STATIC_DRAW);
    const auto attribute = [](GLuint at, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, lit));
    attribute(2, 4, offsetof(Vertex, sway));
    glBindVertexArray(0);
    recolour(Palette{});
}

SceneryPass::~SceneryPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteProgram(program_);
}

// Draws a speck at the corner with the depth and blend state set here, uploading it into vbo_.
// That replaces the buffer's storage, so call it before the scenery is first drawn: draw() sizes
// the buffer again only for a new source or revision.
void SceneryPass::warm_up() const {
    const Vertex speck[3] = {{{-1.f, -1.f, 0.5f}, {1, 1, 1}, {0, 0, 0, 0}},
                             {{-0.99f, -1.f, 0.5f}, {1, 1, 1}, {0, 0, 0, 0}},
                             {{-1.f, -0.99f, 0.5f}, {1, 1, 1}, {0, 0, 0, 0}}};
    const glm::mat4 identity(1.f);
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, &identity[0][0]);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof speck, speck, GL_STATIC_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The buffer is sized for the scenery when it comes.
    glBindVertexArray(0);
}

// Rebuilds the meshes, and forgets what was placed and seen so the next draw() looks again. The GL
// buffers keep their size, so a new palette must not bring more vertices or indices per mesh.
void SceneryPass::recolour(const Palette& palette) {
    placed_.clear(); // placed again in the new colours
    seen_fog_ = -1.f;
    for (int coarse = 0; coarse < 2; ++coarse) {
        // The second index is the scenery kind: it must keep the order of engine::SceneryKind and
        // of the kind_distance, kind_sway and extent tables, since one k reads them all.
        meshes_[coarse][0] = make_pine(coarse, palette);
        meshes_[coarse][1] = make_broadleaf(coarse, palette);
        meshes_[coarse][2] = make_rock(coarse);
        meshes_[coarse][3] = make_bush(coarse, palette);
        meshes_[coarse][4] = make_grass(coarse, palette);
    }
}

void SceneryPass::draw(engine::World& world, const FrameView& view) {
    // Takes the first enabled, visible scenery of this world; others are not drawn. Null is stored
    // as well, so scenery() does not hand out last frame's.
    const engine::Scenery* scenery = nullptr;
    for (engine::Scenery* s : engine::Scenery::enabled())
        if (s->visible && in_world(*s, world)) {
            scenery = s;
            break;
        }
    scenery_ = scenery;
    if (!scenery) return;
    if (scenery != source_ || scenery->revision() != revision_) {
        // Room for every instance once; only what can be seen is copied in.
        std::size_t vertices = 0, indices = 0, instances = 0;
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const std::size_t n = scenery->instances(engine::SceneryKind(k)).size() / engine::scenery_stride;
            instances += n;
            // Counted with the near meshes, the upper bound as long as no coarse mesh is larger
            // than its near one. place() then writes within this storage without checking.
            vertices += n * meshes_[0][k].vertices.size();
            indices += n * meshes_[0][k].indices.size();
        }
        visible_.reserve(instances);
        placed_.reserve(instances);
        placed_.clear();
        vertices_.reserve(vertices);
        indices_.reserve(indices);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // At least one element, so an empty scenery still gets a buffer with storage.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(vertices, 1) * sizeof(Vertex)), nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(indices, 1) * sizeof(std::uint32_t)), nullptr,
                     GL_STATIC_DRAW);
        source_ = scenery;
        revision_ = scenery->revision();
        seen_fog_ = -1.f;
        shown_ = 0;
        // With nothing in view, visible_ and placed_ are both empty and place() is not called; the
        // cleared indices then stop draw() before it shows the former scenery.
        indices_.clear();
    }
    // New light: the instances are lit and placed again.
    const Atmosphere& a = *view.atmosphere;
    if (const Lighting light = Lighting::of(a); !(light == lit_by_)) {
        lit_by_ = light;
        placed_.clear();
        seen_fog_ = -1.f;
    }
    if (find_visible(*scenery, view)) {
        place(*scenery);
        view.report->scenery_placed = true;
    }
    // shown_ is kept from the last placing, so frames that reuse the buffer report the same count.
    view.report->scenery += shown_;
    if (indices_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view.clip_view_projection));
    glUniform3fv(eye_, 1, glm::value_ptr(view.eye));
    const double t = world.time().real_time();
    // Multiplied pairwise with the cosines and sines in Vertex::sway and added, these give
    // sin(1.7t + phase across) and 0.6 cos(1.3t - phase along), so no sine is needed per vertex.
    // The angles stay double until after the sine, as a float would grow coarse over a long run.
    glUniform4f(wave_, float(std::sin(t * 1.7)), float(std::cos(t * 1.7)), float(std::cos(t * 1.3)), float(std::sin(t * 1.3)));
    light_.set(a.sun_direction, a, a.fog_density);
    glBindVertexArray(vao_);
    if (open_from_ > 0) glDrawElements(GL_TRIANGLES, GLsizei(open_from_), GL_UNSIGNED_INT, nullptr);
    if (open_from_ < indices_.size()) {
        // Grass blades have one side only, so culling is off for them, and back on afterwards for
        // the passes that follow.
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, GLsizei(indices_.size() - open_from_), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(open_from_ * sizeof(std::uint32_t)));
        glEnable(GL_CULL_FACE);
    }
}

namespace {

// Rough size of each kind at scale 1: centre height and radius.
constexpr glm::vec2 extent[] = {{4.5f, 5.f}, {4.f, 4.5f}, {0.3f, 1.3f}, {0.5f, 1.2f}, {0.3f, 0.5f}};

} // namespace

// Fills visible_ kind by kind and in list order, so equal sets give equal vectors and a plain
// comparison tells whether to place again.
bool SceneryPass::find_visible(const engine::Scenery& scenery, const FrameView& view) {
    // The same view sees the same instances.
    const float fogged = view.fog_limit();
    if (view.view_projection == seen_from_ && view.eye == seen_eye_ && fogged == seen_fog_) return false;
    seen_from_ = view.view_projection;
    seen_eye_ = view.eye;
    seen_fog_ = fogged;
    const glm::vec3& eye = view.eye;
    // The view's planes (left, right, bottom, top, near, far) from the combined matrix.
    const glm::mat4 m = glm::transpose(view.view_projection);
    // After the transpose m[i] is row i of the matrix. A point is inside the left plane when -w <=
    // x, which is dot(m[3] + m[0], point) >= 0; the other planes follow likewise.
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    const float pixels = view.pixels_per_metre(); // per metre at one metre
    visible_.clear();
    for (int k = 0; k < engine::scenery_kind_count; ++k) {
        const std::vector<float>& list = scenery.instances(engine::SceneryKind(k));
        // Fog caps every kind: with a draw distance of 200, grass reaches 30 m, or 20 m if the fog
        // limit is 20.
        const float reach = std::min(scenery.draw_distance * kind_distance[k], fogged);
        // An instance is x, y, z, yaw in degrees and scale, read from offset i; an incomplete one
        // at the list's end is skipped.
        for (std::size_t i = 0; i + engine::scenery_stride <= list.size(); i += engine::scenery_stride) {
            const float scale = list[i + 4];
            const glm::vec3 centre{list[i], list[i + 1] + extent[k].x * scale, list[i + 2]};
            const float radius = extent[k].y * scale;
            if (glm::length(centre - eye) - radius > reach) continue;
            bool inside = true;
            // The planes are not normalised, so the radius is scaled by the normal's length
            // instead. A sphere is dropped only when wholly outside one plane.
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) {
                    inside = false;
                    break;
                }
            if (!inside) continue;
            // Far instances, small on screen, from the coarse meshes.
            const glm::vec3 at{list[i], list[i + 1], list[i + 2]};
            // The radius in pixels, at least a centimetre away to avoid dividing by zero. At 1000
            // pixels per metre a pine of scale 1 (radius 5) turns coarse beyond about 83 m.
            const float across = radius * pixels / std::max(glm::length(at - eye), 0.01f);
            const bool coarse = across < coarse_scenery_pixels;
            // Kind in the top 3 bits, list index in the next 28, detail in the lowest: a coarse
            // bush (kind 3) at index 5 is 0x6000000B. place() unpacks the same layout.
            visible_.push_back(std::uint32_t(k) << 29 | std::uint32_t(i / engine::scenery_stride) << 1 | (coarse ? 1u : 0u));
        }
    }
    return visible_ != placed_;
}

void SceneryPass::place(const engine::Scenery& scenery) {
    vertices_.clear();
    indices_.clear();
    open_from_ = 0;
    shown_ = int(visible_.size());
    bool grass_started = false;
    for (const std::uint32_t key : visible_) {
        const int k = int(key >> 29);
        // Everything from here on is drawn without culling, which holds only while grass is the
        // last kind.
        if (k == int(engine::SceneryKind::grass) && !grass_started) {
            open_from_ = indices_.size();
            grass_started = true;
        }
        const std::vector<float>& list = scenery.instances(engine::SceneryKind(k));
        const std::size_t i = std::size_t((key >> 1) & 0x0fffffffu) * engine::scenery_stride;
        const glm::vec3 at{list[i], list[i + 1], list[i + 2]};
        const float yaw = glm::radians(list[i + 3]), scale = list[i + 4];
        const Mesh& mesh = meshes_[key & 1u][k];
        const float c = std::cos(yaw), sn = std::sin(yaw);
        const float phase_across = at.x * 0.3f + at.z * 0.2f, phase_along = at.z * 0.3f;
        const glm::vec4 wave{std::cos(phase_across), std::sin(phase_across), 0.6f * std::cos(phase_along),
                             0.6f * std::sin(phase_along)};
        const auto base = std::uint32_t(vertices_.size());
        for (const MeshVertex& v : mesh.vertices) {
            const glm::vec3 p = v.position * scale;
            // Turned by the yaw like the position; an even scale leaves a normal's direction
            // alone.
            const glm::vec3 normal{c * v.normal.x + sn * v.normal.z, v.normal.y, -sn * v.normal.x + c * v.normal.z};
            // The bend grows with the square of the unscaled height: a pine vertex at 4 m gets
            // 0.0015 * 16 = 0.024 m.
            vertices_.push_back({{c * p.x + sn * p.z + at.x, p.y + at.y, -sn * p.x + c * p.z + at.z},
                                 lit_by_.lit(v.color, normal),
                                 kind_sway[k] * v.position.y * v.position.y * wave});
        }
        // Mesh indices start at 0, so they are shifted to where this instance's vertices begin.
        for (std::uint32_t index : mesh.indices) indices_.push_back(base + index);
    }
    // No grass: the range drawn without culling is empty.
    if (!grass_started) open_from_ = indices_.size();
    // Swapping keeps both vectors' reserved room; find_visible() clears the old keys before
    // filling them.
    placed_.swap(visible_);
    if (indices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)), indices_.data());
}

} // namespace frontend
