#include "frontend/mesh_pass.hpp"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/render/markers.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "frontend/render_passes.hpp"

namespace frontend {

namespace {

// Mesh renderers smaller than this on screen (pixels across) are drawn from coarser shapes.
constexpr float coarse_mesh_pixels = 24.f;
// Mesh assets smaller than this are drawn as their box.
constexpr float coarse_asset_pixels = 8.f;

} // namespace

using namespace passes;

MeshPass::MeshPass(const SceneProgram& program, const PrelitProgram& prelit, MeshStore& store)
    : program_(program), prelit_(prelit), store_(store), batch_(upload(Mesh{})) {}

MeshPass::~MeshPass() { release(batch_); }

int MeshPass::parts_of(const engine::MeshRenderer& r, const glm::mat4& to_world, Part out[3]) {
    if (r.primitive == engine::Primitive::mesh && r.mesh) {
        // Assets are authored at their size: `size` multiplies it.
        out[0] = {MeshStore::Shape::box, glm::scale(glm::translate(to_world, r.offset), r.size), &store_.asset(r.mesh)};
        return 1;
    }
    const glm::mat4 base = glm::translate(to_world, r.offset);
    const glm::vec3 s = r.size;
    switch (r.primitive) {
    case engine::Primitive::sphere: out[0] = {MeshStore::Shape::sphere, glm::scale(base, s)}; return 1;
    case engine::Primitive::plane: out[0] = {MeshStore::Shape::plane, glm::scale(base, s)}; return 1;
    case engine::Primitive::cylinder:
    case engine::Primitive::capsule: {
        // Round shapes run along their longest extent: a barrel sized (0.04, 0.04, 0.9)
        // points forward.
        const int axis = s.z > s.y && s.z >= s.x ? 2 : (s.x > s.y ? 0 : 1);
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const float length = s[axis], across = std::max(s[a], s[b]);
        const float body = r.primitive == engine::Primitive::capsule ? std::max(length - across, 0.f) : length;
        // The unit mesh's y goes to the long axis, its x and z to the other two.
        auto along = [&](float len, float shift) {
            glm::mat4 m(0.f);
            m[0][a] = s[a];
            m[1][axis] = len;
            m[2][b] = s[b];
            m[3] = glm::vec4(0, 0, 0, 1);
            m[3][axis] = shift;
            if (glm::determinant(glm::mat3(m)) < 0) m[2] = -m[2];
            return base * m;
        };
        out[0] = {MeshStore::Shape::cylinder, along(body, 0.f)};
        if (r.primitive != engine::Primitive::capsule) return 1;
        out[1] = {MeshStore::Shape::sphere, along(across, -0.5f * body)};
        out[2] = {MeshStore::Shape::sphere, along(across, 0.5f * body)};
        return 3;
    }
    case engine::Primitive::box:
    // Without its asset a mesh shows as a box, so the gap is seen.
    case engine::Primitive::mesh: out[0] = {MeshStore::Shape::box, glm::scale(base, s)}; return 1;
    }
    return 0;
}

void MeshPass::batch(const Mesh& mesh, const glm::mat4& model, const glm::vec3& color) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored placement turns the winding round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const auto base = std::uint32_t(vertices_.size());
    for (const MeshVertex& v : mesh.vertices)
    {
        const glm::vec3 n = normal * v.normal;
        vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.f)), n, light_.lit(v.color * color, n)});
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1], c = base + mesh.indices[i + 2];
        if (mirrored) indices_.insert(indices_.end(), {a, c, b});
        else indices_.insert(indices_.end(), {a, b, c});
    }
}

void MeshPass::draw(engine::World& world, const FrameView& view, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    vertices_.clear();
    indices_.clear();
    light_ = Lighting::of(*view.atmosphere);
    // Every mesh asset shown in the world is uploaded when its renderers come (a load), not
    // in the frame it first comes into view.
    if (!transparent && engine::MeshRenderer::enabled().size() != renderers_seen_) {
        renderers_seen_ = engine::MeshRenderer::enabled().size();
        for (engine::MeshRenderer* r : engine::MeshRenderer::enabled())
            if (r->primitive == engine::Primitive::mesh && r->mesh && in_world(*r, world)) store_.asset(r->mesh);
    }
    // Pixels per metre at one metre away, for the level of detail.
    const float pixels = view.pixels_per_metre();
    // The opaque draw walks every renderer once, keeping the see-through ones in view for
    // the draw after the sky.
    if (!transparent) {
        see_through_.clear();
        for (engine::MeshRenderer* r : engine::MeshRenderer::enabled()) {
            if (!r->visible || !in_world(*r, world)) continue;
            if (view.view_transform && r->transform().is_child_of(*view.view_transform)) continue;
            const float alpha = r->material.color.vec().a;
            if (alpha <= 0.f) continue;
            const glm::mat4 to_world = r->transform().local_to_world();
            const engine::Bounds bounds = r->bounds(to_world);
            if (!box_in_view(view.view_projection, bounds.center - bounds.extents, bounds.center + bounds.extents)) continue;
            if (alpha < 0.999f) see_through_.push_back({r, to_world});
            else draw_one(*r, to_world, bounds, view, pixels, false);
        }
    } else {
        for (const InView& v : see_through_) draw_one(*v.renderer, v.to_world, {}, view, pixels, true);
    }
    flush_batch(view);
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void MeshPass::draw_one(const engine::MeshRenderer& r, const glm::mat4& to_world, const engine::Bounds& bounds,
                        const FrameView& view, float pixels, bool transparent) {
    const glm::vec4 color = r.material.color.vec();
    Part parts[3];
    const int count = parts_of(r, to_world, parts);
    // Glowing things (a muzzle flash) ignore the light, and see-through ones blend with
    // what is behind: both are drawn one by one. The rest go into one buffer placed on the
    // processor: the software rasteriser's cost per draw call is far more than moving a
    // few thousand vertices here.
    const bool glows = r.material.has_property("_EmissionColor");
    if (transparent || glows) {
        if (glows) program_.set_emission(1.f);
        for (int i = 0; i < count; ++i)
            program_.draw(parts[i].asset ? parts[i].asset->gpu : store_.uploaded(parts[i].shape), parts[i].model, color);
        if (glows) program_.set_emission(0.f);
    } else {
        // Something a few pixels across is drawn from a coarser mesh.
        const float across = glm::length(bounds.extents) * pixels / std::max(glm::length(bounds.center - view.eye), 0.01f);
        const int lod = across < coarse_mesh_pixels ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            const MeshStore::AssetMesh* asset = parts[i].asset;
            if (!asset) {
                batch(store_.shape(parts[i].shape, lod == 1), parts[i].model, glm::vec3(color));
            } else if (across >= coarse_asset_pixels) {
                batch(asset->cpu, parts[i].model, glm::vec3(color));
            } else {
                // A few pixels of a detailed mesh are its box in its mean colour: hundreds
                // of triangles smaller than a pixel cost the rasteriser as much as large ones.
                const glm::mat4 box = glm::scale(glm::translate(parts[i].model, asset->center), asset->extents * 2.f);
                batch(store_.shape(MeshStore::Shape::box, true), box, glm::vec3(color) * asset->mean_color);
            }
        }
    }
    ++view.report->meshes;
}

void MeshPass::flush_batch(const FrameView& view) {
    if (!indices_.empty()) {
        glBindVertexArray(batch_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, batch_.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch_.ebo);
        // The buffers grow to the largest frame seen and are then only written into.
        if (vertices_.size() > vertex_capacity_ || indices_.size() > index_capacity_) {
            vertex_capacity_ = std::max(vertex_capacity_, vertices_.capacity());
            index_capacity_ = std::max(index_capacity_, indices_.capacity());
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_capacity_ * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index_capacity_ * sizeof(std::uint32_t)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(MeshVertex)), vertices_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)), indices_.data());
        prelit_.use();
        prelit_.set_origin(glm::vec3(0.f));
        glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_INT, nullptr);
        view.report->mesh_triangles += int(indices_.size() / 3);
    }
}

} // namespace frontend
