#include "frontend/shadow_pass.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/scenery.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/shaders.hpp"

namespace frontend {

namespace {

// The inner ring: its radius as a share of the rim's, its darkness as a share of the centre's.
constexpr float shadow_inner_ring = 0.55f, shadow_inner_darkness = 0.75f;
// Scenery casts within this distance (metres, as a 60-degree view sees them).
constexpr float scenery_shadow_distance = 120.f;
// Parts within this distance (metres, on the ground) of an ancestor's origin share its shadow.
constexpr float caster_reach = 3.f;
// Things wider than this (half, metres) are ground or walls, not something standing on it.
constexpr float largest_caster = 8.f;
// Blobs smaller than this on screen (pixels across) are left out.
constexpr float smallest_shadow_pixels = 3.f;
// Each scenery kind's canopy at scale 1: radius, lowest and highest point (metres), and how
// dark its shadow is; rocks and grass cast none.
struct Canopy {
    float radius, bottom, top, darkness;
};
constexpr Canopy kind_canopy[] = {{2.1f, 1.8f, 9.8f, 0.42f}, {2.3f, 2.7f, 7.f, 0.42f}, {0.f, 0.f, 0.f, 0.f},
                                  {1.f, 0.f, 1.f, 0.38f}, {0.f, 0.f, 0.f, 0.f}};

} // namespace

using namespace passes;

ShadowPass::ShadowPass() : program_(make_program(shadow_vertex_shader, shadow_fragment_shader)) {
    eye_ = glGetUniformLocation(program_, "u_eye");
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    fog_ = glGetUniformLocation(program_, "u_fog_density");
    // Every blob has the same triangles: the fan round the centre, then the band to the rim.
    std::vector<std::uint32_t> blob_indices;
    blob_indices.reserve(std::size_t(max_shadows) * shadow_blob_indices);
    for (int blob = 0; blob < max_shadows; ++blob) {
        const auto base = std::uint32_t(blob * shadow_blob_vertices);
        for (int i = 0; i < shadow_segments; ++i) {
            const std::uint32_t j = std::uint32_t((i + 1) % shadow_segments), k = std::uint32_t(i);
            const std::uint32_t inner_k = base + 1 + k, inner_j = base + 1 + j;
            const std::uint32_t outer_k = inner_k + shadow_segments, outer_j = inner_j + shadow_segments;
            blob_indices.insert(blob_indices.end(), {base, inner_k, inner_j, inner_k, outer_k, outer_j, inner_k, outer_j, inner_j});
        }
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_shadows * shadow_blob_vertices * sizeof(ShadowVertex)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(blob_indices.size() * sizeof(std::uint32_t)), blob_indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), reinterpret_cast<void*>(offsetof(ShadowVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), reinterpret_cast<void*>(offsetof(ShadowVertex, darkness)));
    glBindVertexArray(0);
    vertices_.reserve(std::size_t(max_shadows) * shadow_blob_vertices);
    casters_.reserve(max_shadows);
}

ShadowPass::~ShadowPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteProgram(program_);
}

void ShadowPass::warm_up() const {
    // Multiplied into the ground, pulled towards the eye, depth tested and not written.
    const glm::mat4 identity(1.f);
    ShadowVertex speck[3];
    for (int i = 0; i < 3; ++i) speck[i] = {glm::vec3(warm_up_corner[i], 0.5f), 0.5f};
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, &identity[0][0]);
    glUniform1f(fog_, 0.f);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof speck, speck);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

float ShadowPass::ground_at(float x, float z) const { return ground_ ? ground_->height_at(x, z) : 0.f; }

void ShadowPass::collect_casters(engine::World& world) {
    casters_.clear();
    // The rig that carries the view (the rifle in hand) casts nothing: its shadow would follow
    // the eye about.
    engine::Camera* main = engine::Camera::main();
    const engine::Transform* rig = main && in_world(*main, world) ? main->transform().root() : nullptr;
    for (engine::MeshRenderer* r : engine::MeshRenderer::enabled()) {
        if (!r->visible || !r->cast_shadows || !in_world(*r, world) || r->primitive == engine::Primitive::plane) continue;
        if (r->material.color.vec().a < 0.999f || r->material.has_property("_EmissionColor")) continue;
        engine::Transform& t = r->transform();
        if (rig && t.root() == rig) continue;
        // The box it draws, in the world: a centre and three half axes.
        glm::vec3 centre = r->offset, half = r->size * 0.5f;
        if (r->primitive == engine::Primitive::mesh && r->mesh) {
            centre += r->size * (r->mesh->lo + r->mesh->hi) * 0.5f;
            half = r->size * (r->mesh->hi - r->mesh->lo) * 0.5f;
        }
        const glm::mat4 m = t.local_to_world();
        const glm::vec3 at{m * glm::vec4(centre, 1.f)};
        const glm::vec3 axes[3] = {glm::vec3(m[0]) * half.x, glm::vec3(m[1]) * half.y, glm::vec3(m[2]) * half.z};
        const glm::vec3 extent = glm::abs(axes[0]) + glm::abs(axes[1]) + glm::abs(axes[2]);
        if (std::max(extent.x, extent.z) > largest_caster) continue;
        // The shadow belongs to the highest ancestor it stands round: an animal's root, not
        // the herd's.
        const engine::Transform* key = &t;
        while (const engine::Transform* up = key->parent()) {
            const glm::vec3 p = up->position();
            if (glm::length(glm::vec2(p.x - at.x, p.z - at.z)) > caster_reach) break;
            key = up;
        }
        Caster* caster = nullptr;
        for (Caster& c : casters_)
            if (c.key == key) {
                caster = &c;
                break;
            }
        if (!caster) {
            if (casters_.size() == std::size_t(max_shadows)) continue;
            Caster& c = casters_.emplace_back();
            c.key = key;
            const glm::vec3 origin = key->position(), forward = key->forward(), right = key->right();
            c.origin = {origin.x, origin.z};
            // Its frame on the ground follows its heading (or its side when it faces up or down).
            glm::vec2 f{forward.x, forward.z};
            if (glm::dot(f, f) < 0.01f) f = glm::vec2(-right.z, right.x);
            c.forward = glm::normalize(f);
            c.right = {c.forward.y, -c.forward.x};
            c.lo = glm::vec2(1e30f);
            c.hi = glm::vec2(-1e30f);
            c.bottom = 1e30f;
            c.top = -1e30f;
            caster = &c;
        }
        const glm::vec2 d = glm::vec2(at.x, at.z) - caster->origin;
        const glm::vec2 p{glm::dot(d, caster->right), glm::dot(d, caster->forward)};
        glm::vec2 reach{0.f};
        for (const glm::vec3& a : axes)
            reach += glm::abs(glm::vec2(glm::dot(glm::vec2(a.x, a.z), caster->right), glm::dot(glm::vec2(a.x, a.z), caster->forward)));
        caster->lo = glm::min(caster->lo, p - reach);
        caster->hi = glm::max(caster->hi, p + reach);
        caster->bottom = std::min(caster->bottom, at.y - extent.y);
        caster->top = std::max(caster->top, at.y + extent.y);
    }
}

void ShadowPass::add_shadow(glm::vec2 centre, const glm::mat2& shape, float darkness, FrameReport& report) {
    // A little above the ground it lies on, vertex by vertex, so it follows the slopes.
    const float lift = 0.04f;
    vertices_.push_back({{centre.x, ground_at(centre.x, centre.y) + lift, centre.y}, darkness});
    for (int ring = 0; ring < 2; ++ring) {
        const float radius = ring == 0 ? shadow_inner_ring : 1.f;
        const float dark = ring == 0 ? darkness * shadow_inner_darkness : 0.f;
        for (int i = 0; i < shadow_segments; ++i) {
            const float a = 2.f * 3.14159265f * float(i) / float(shadow_segments);
            const glm::vec2 p = centre + shape * (radius * glm::vec2(std::cos(a), std::sin(a)));
            vertices_.push_back({{p.x, ground_at(p.x, p.y) + lift, p.y}, dark});
        }
    }
    ++report.shadows;
}

void ShadowPass::draw(engine::World& world, const FrameView& view, const engine::TerrainCollider* ground,
                      const engine::Scenery* scenery) {
    ground_ = ground;
    const Atmosphere& atmosphere = *view.atmosphere;
    vertices_.clear();
    const glm::vec3 sun = atmosphere.sun_direction;
    // A sun at the horizon (or below) would draw them out without end.
    if (sun.y < 0.1f) return;
    // Away from the sun on the ground, and how far a point's shadow falls per metre up.
    const float level = glm::length(glm::vec2(sun.x, sun.z));
    const glm::vec2 away = level > 1e-4f ? -glm::vec2(sun.x, sun.z) / level : glm::vec2(1.f, 0.f);
    const float run = std::min(level / sun.y, 2.5f);
    const float pixels = view.pixels_per_metre(); // per metre at one metre
    const float fogged = view.fog_limit();
    const float zoom = std::max(view.projection_scale / 1.7320508f, 1.f); // against a 60-degree view
    // An ellipse round a footprint (its covariance) drawn out along the sun's fall by the
    // height between `low` and `high`, over ground at `ground`; false when out of sight.
    auto blob = [&](glm::vec2 centre, glm::mat2 footprint, float ground, float low, float high, float darkness) {
        if (int(vertices_.size()) >= max_shadows * shadow_blob_vertices) return;
        centre += away * run * 0.5f * (low + high);
        const float length = 0.5f * run * (high - low);
        const glm::mat2 spread = footprint + length * length * glm::outerProduct(away, away);
        // A Cholesky factor takes the unit circle to the ellipse of that spread.
        const float a = std::sqrt(std::max(spread[0][0], 1e-6f));
        const float b = spread[0][1] / a;
        const float c = std::sqrt(std::max(spread[1][1] - b * b, 1e-6f));
        const glm::mat2 shape{{a, b}, {0.f, c}};
        const float radius = std::sqrt(spread[0][0] + spread[1][1]);
        const glm::vec3 mid{centre.x, ground, centre.y};
        const float distance = glm::length(mid - view.eye);
        // Past the finest terrain the ground drawn leaves the height field the blob follows.
        if (distance - radius > std::min(fogged, terrain_lod_distance[0] * zoom) ||
            radius * pixels < smallest_shadow_pixels * std::max(distance, 0.01f))
            return;
        const glm::vec3 box{radius, radius + 1.f, radius};
        if (!box_in_view(view.view_projection, mid - box, mid + box)) return;
        add_shadow(centre, shape, darkness, *view.report);
    };

    collect_casters(world);
    for (const Caster& c : casters_) {
        // Its footprint, a little wider than its box so the rim's fade lies outside it.
        const glm::vec2 mid = 0.5f * (c.lo + c.hi), half = 0.6f * (c.hi - c.lo);
        const glm::vec2 centre = c.origin + c.right * mid.x + c.forward * mid.y;
        const float ground = ground_at(centre.x, centre.y);
        const float low = std::max(c.bottom - ground, 0.f), high = std::max(c.top - ground, low);
        // Held high above the ground, a thing's shadow fades.
        const float darkness = 0.5f * std::clamp(1.f - low / 4.f, 0.f, 1.f);
        if (darkness <= 0.f) continue;
        const glm::mat2 footprint = half.x * half.x * glm::outerProduct(c.right, c.right) +
                                    half.y * half.y * glm::outerProduct(c.forward, c.forward);
        blob(centre, footprint, ground, low, high, darkness);
    }
    if (scenery) {
        const float reach = scenery_shadow_distance * zoom; // a zoomed view brings them closer
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const Canopy& canopy = kind_canopy[k];
            if (canopy.darkness <= 0.f) continue;
            const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
            for (std::size_t i = 0; i + engine::scenery_stride <= list.size(); i += engine::scenery_stride) {
                const glm::vec2 at{list[i], list[i + 2]};
                if (glm::length(at - glm::vec2(view.eye.x, view.eye.z)) > reach) continue;
                const float scale = list[i + 4], r = canopy.radius * scale;
                blob(at, glm::mat2(r * r), list[i + 1], canopy.bottom * scale, canopy.top * scale, canopy.darkness);
            }
        }
    }
    if (vertices_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view.clip_view_projection));
    glUniform3fv(eye_, 1, glm::value_ptr(view.eye));
    glUniform1f(fog_, atmosphere.fog_density);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(ShadowVertex)), vertices_.data());
    // The ground's colour times the fragment's; tested against the depth the ground left,
    // pulled a little towards the eye, and leaving it as it was.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    glDrawElements(GL_TRIANGLES, GLsizei(std::size_t(view.report->shadows) * shadow_blob_indices), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace frontend
