#include "frontend/renderer.hpp"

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
#include "frontend/shaders.hpp"

namespace frontend {

namespace {

// Mesh renderers smaller than this on screen (pixels across) are drawn from coarser shapes.
constexpr float coarse_mesh_pixels = 24.f;
// Mesh assets smaller than this are drawn as their box.
constexpr float coarse_asset_pixels = 8.f;

} // namespace

using namespace passes;

void Renderer::draw_scene(engine::World& world, int width, int height) {
    view_height_ = height;
    const float aspect = float(width) / float(height);
    // Without a camera, a default view from eye height.
    glm::mat4 view = glm::lookAtLH(glm::vec3{0, 1.7f, 0}, glm::vec3{0, 1.7f, 1}, glm::vec3{0, 1, 0});
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 2000.f);
    eye_ = glm::vec3{0, 1.7f, 0};
    view_right_ = {1, 0, 0};
    view_up_ = {0, 1, 0};
    projection_scale_ = projection[1][1];
    view_transform_ = nullptr;
    if (engine::Camera* camera = view_camera(world)) {
        // Through the scope the rifle that carries it is out of sight.
        if (scope_sign_ && camera == engine::Camera::main()) view_transform_ = &camera->transform();
        view = camera->view_matrix();
        projection = camera->projection_matrix(aspect);
        projection_scale_ = projection[1][1];
        eye_ = camera->transform().position();
        view_right_ = camera->transform().right();
        view_up_ = camera->transform().up();
        report_.other_camera = camera != engine::Camera::main();
    }
    view_projection_ = projection * view;

    passes::opaque_closed_shapes();
    glUseProgram(scene_program_);
    glUniformMatrix4fv(glGetUniformLocation(scene_program_, "u_view_projection"), 1, GL_FALSE,
                       glm::value_ptr(view_projection_));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_eye"), 1, glm::value_ptr(eye_));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_sun_direction"), 1, glm::value_ptr(atmosphere.sun_direction));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_sun_color"), 1, glm::value_ptr(atmosphere.sun_color));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_sky_ambient"), 1, glm::value_ptr(atmosphere.sky_ambient));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_ground_ambient"), 1, glm::value_ptr(atmosphere.ground_ambient));
    glUniform3fv(glGetUniformLocation(scene_program_, "u_fog_color"), 1, glm::value_ptr(atmosphere.fog));
    glUniform1f(glGetUniformLocation(scene_program_, "u_fog_density"), atmosphere.fog_density);
    glUniform1f(uniform_emission_, 0.f);

    // What the ground hides, before anything is drawn: the scenery and the sky ask it too.
    plan_terrain(world);
    // The ground first, and handed to the rasteriser at once: it is most of the frame's
    // filling, and its threads would otherwise stand idle while the plants and the meshes
    // are recorded. The ground they cover, a few per cent of the screen, is shaded for nothing.
    draw_terrain(world);
    glFlush();
    draw_scenery(world, eye_, float(world.time().real_time()));
    draw_meshes(world, false);
    glFlush();
    // The sky after the opaque world, only where nothing nearer was drawn.
    draw_sky(view_projection_, width, height);
    draw_shadows(world);
    draw_meshes(world, true);
    follow_bullets(world);
    draw_traces(world);
    draw_effects(world);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void Renderer::draw_mesh(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uniform_color_, 1, glm::value_ptr(color));
    glBindVertexArray(mesh.vao);
    // A mirrored placement turns the winding round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
    if (mirrored) glFrontFace(GL_CW);
}

int Renderer::parts_of(const engine::MeshRenderer& r, Part out[3]) {
    if (r.primitive == engine::Primitive::mesh && r.mesh) {
        // Assets are authored at their size: `size` multiplies it.
        out[0] = {Shape::box, glm::scale(glm::translate(r.transform().local_to_world(), r.offset), r.size), &asset_mesh(r.mesh)};
        return 1;
    }
    const glm::mat4 base = glm::translate(r.transform().local_to_world(), r.offset);
    const glm::vec3 s = r.size;
    switch (r.primitive) {
    case engine::Primitive::sphere: out[0] = {Shape::sphere, glm::scale(base, s)}; return 1;
    case engine::Primitive::plane: out[0] = {Shape::plane, glm::scale(base, s)}; return 1;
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
        out[0] = {Shape::cylinder, along(body, 0.f)};
        if (r.primitive != engine::Primitive::capsule) return 1;
        out[1] = {Shape::sphere, along(across, -0.5f * body)};
        out[2] = {Shape::sphere, along(across, 0.5f * body)};
        return 3;
    }
    case engine::Primitive::box:
    // Without its asset a mesh shows as a box, so the gap is seen.
    case engine::Primitive::mesh: out[0] = {Shape::box, glm::scale(base, s)}; return 1;
    }
    return 0;
}

void Renderer::batch_mesh(const Mesh& mesh, const glm::mat4& model, const glm::vec3& color) {
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored placement turns the winding round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    const auto base = std::uint32_t(mesh_vertices_.size());
    for (const MeshVertex& v : mesh.vertices)
        mesh_vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.f)), normal * v.normal, v.color * color});
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1], c = base + mesh.indices[i + 2];
        if (mirrored) mesh_indices_.insert(mesh_indices_.end(), {a, c, b});
        else mesh_indices_.insert(mesh_indices_.end(), {a, b, c});
    }
}

const Renderer::AssetMesh& Renderer::asset_mesh(const std::shared_ptr<const engine::MeshAsset>& asset) {
    auto it = asset_meshes_.find(asset.get());
    if (it != asset_meshes_.end() && it->second.asset.lock() == asset) return it->second;
    // Meshes whose assets are gone (a scene left behind) go with the next upload.
    for (auto i = asset_meshes_.begin(); i != asset_meshes_.end();)
        if (i->second.asset.expired()) {
            release(i->second.gpu);
            i = asset_meshes_.erase(i);
        } else {
            ++i;
        }
    Mesh cpu;
    cpu.vertices.reserve(asset->positions.size());
    for (std::size_t i = 0; i < asset->positions.size(); ++i)
        cpu.vertices.push_back({asset->positions[i], asset->normals[i], asset->colors[i]});
    cpu.indices = asset->indices;
    glm::vec3 mean{0.f};
    for (const glm::vec3& c : asset->colors) mean += c;
    if (!asset->colors.empty()) mean /= float(asset->colors.size());
    AssetMesh& slot = asset_meshes_[asset.get()];
    release(slot.gpu);
    slot = AssetMesh{asset, upload(cpu), std::move(cpu), (asset->lo + asset->hi) * 0.5f, (asset->hi - asset->lo) * 0.5f, mean};
    return slot;
}

void Renderer::draw_meshes(engine::World& world, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    mesh_vertices_.clear();
    mesh_indices_.clear();
    // Every mesh asset shown in the world is uploaded when its renderers come (a load), not
    // in the frame it first comes into view.
    if (!transparent && engine::MeshRenderer::enabled().size() != mesh_renderers_seen_) {
        mesh_renderers_seen_ = engine::MeshRenderer::enabled().size();
        for (engine::MeshRenderer* r : engine::MeshRenderer::enabled())
            if (r->primitive == engine::Primitive::mesh && r->mesh && in_world(*r, world)) asset_mesh(r->mesh);
    }
    // Pixels per metre at one metre away, for the level of detail.
    const float pixels = projection_scale_ * 0.5f * float(view_height_);
    for (engine::MeshRenderer* r : engine::MeshRenderer::enabled()) {
        if (!r->visible || !in_world(*r, world)) continue;
        if (view_transform_ && r->transform().is_child_of(*view_transform_)) continue;
        const glm::vec4 color = r->material.color.vec();
        if ((color.a < 0.999f) != transparent || color.a <= 0.f) continue;
        const engine::Bounds bounds = r->bounds();
        if (!box_in_view(view_projection_, bounds.center - bounds.extents, bounds.center + bounds.extents)) continue;
        Part parts[3];
        const int count = parts_of(*r, parts);
        // Glowing things (a muzzle flash) ignore the light, and see-through ones blend with
        // what is behind: both are drawn one by one. The rest go into one buffer placed on the
        // processor: the software rasteriser's cost per draw call is far more than moving a
        // few thousand vertices here.
        const bool glows = r->material.has_property("_EmissionColor");
        if (transparent || glows) {
            if (glows) glUniform1f(uniform_emission_, 1.f);
            for (int i = 0; i < count; ++i)
                draw_mesh(parts[i].asset ? parts[i].asset->gpu : shape_gpu_[int(parts[i].shape)], parts[i].model, color);
            if (glows) glUniform1f(uniform_emission_, 0.f);
        } else {
            // Something a few pixels across is drawn from a coarser mesh.
            const float across = glm::length(bounds.extents) * pixels / std::max(glm::length(bounds.center - eye_), 0.01f);
            const int lod = across < coarse_mesh_pixels ? 1 : 0;
            for (int i = 0; i < count; ++i) {
                const AssetMesh* asset = parts[i].asset;
                if (!asset) {
                    batch_mesh(shape_cpu_[lod][int(parts[i].shape)], parts[i].model, glm::vec3(color));
                } else if (across >= coarse_asset_pixels) {
                    batch_mesh(asset->cpu, parts[i].model, glm::vec3(color));
                } else {
                    // A few pixels of a detailed mesh are its box in its mean colour: hundreds
                    // of triangles smaller than a pixel cost the rasteriser as much as large ones.
                    const glm::mat4 box = glm::scale(glm::translate(parts[i].model, asset->center), asset->extents * 2.f);
                    batch_mesh(shape_cpu_[1][int(Shape::box)], box, glm::vec3(color) * asset->mean_color);
                }
            }
        }
        ++report_.meshes;
    }
    if (!mesh_indices_.empty()) {
        glBindVertexArray(meshes_batch_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, meshes_batch_.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshes_batch_.ebo);
        // The buffers grow to the largest frame seen and are then only written into.
        if (mesh_vertices_.size() > batch_vertex_capacity_ || mesh_indices_.size() > batch_index_capacity_) {
            batch_vertex_capacity_ = std::max(batch_vertex_capacity_, mesh_vertices_.capacity());
            batch_index_capacity_ = std::max(batch_index_capacity_, mesh_indices_.capacity());
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_vertex_capacity_ * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch_index_capacity_ * sizeof(std::uint32_t)), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mesh_vertices_.size() * sizeof(MeshVertex)), mesh_vertices_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(mesh_indices_.size() * sizeof(std::uint32_t)), mesh_indices_.data());
        const glm::mat4 model(1.f);
        const glm::mat3 normal(1.f);
        glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(uniform_color_, 1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, GLsizei(mesh_indices_.size()), GL_UNSIGNED_INT, nullptr);
        report_.mesh_triangles += int(mesh_indices_.size() / 3);
    }
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void Renderer::follow_bullets(engine::World& world) {
    for (Trace& t : traces_) t.seen = false;
    for (engine::BulletMarker* r : engine::BulletMarker::enabled()) {
        if (!in_world(*r, world)) continue;
        const engine::GameObject* bullet = &r->game_object();
        Trace* trace = nullptr;
        for (Trace& t : traces_)
            if (t.bullet == bullet) trace = &t;
        if (!trace)
            for (Trace& t : traces_)
                if (!t.bullet) {
                    trace = &t;
                    trace->bullet = bullet;
                    trace->count = 0;
                    break;
                }
        if (!trace) continue;
        trace->seen = true;
        const glm::vec3 at = r->transform().position();
        trace->head = at;
        // A point every half metre; the oldest goes when the trace is full.
        if (trace->count > 0 && glm::length(at - trace->points[trace->count - 1]) < 0.5f) continue;
        if (trace->count == trace_points) {
            std::copy(trace->points + 1, trace->points + trace_points, trace->points);
            --trace->count;
        }
        trace->points[trace->count++] = at;
    }
    for (Trace& t : traces_)
        if (!t.seen) t = Trace{};
}

void Renderer::draw_traces(engine::World& world) {
    // Only slow motion gives the eye time to follow a bullet.
    if (world.time().time_scale() > 0.5) return;
    trace_vertices_.clear();
    // Disturbed air: a faint, cool ribbon, narrower than the bullet, reaching up to it.
    const glm::vec3 white{0.86f, 0.91f, 1.f}, up{0, 1, 0};
    for (const Trace& t : traces_) {
        if (t.count < 2) continue;
        ++report_.traces;
        for (int i = 1; i <= t.count; ++i) {
            const glm::vec3 a = t.points[i - 1], b = i < t.count ? t.points[i] : t.head;
            // A ribbon turned towards the eye, thinner towards its old end.
            glm::vec3 side = glm::cross(b - a, eye_ - b);
            if (glm::dot(side, side) < 1e-10f) continue;
            const float wa = 0.009f * float(i) / float(t.count + 1), wb = 0.009f * float(i + 1) / float(t.count + 1);
            side = glm::normalize(side);
            const MeshVertex a0{a - side * wa, up, white}, a1{a + side * wa, up, white}, b0{b - side * wb, up, white},
                b1{b + side * wb, up, white};
            trace_vertices_.insert(trace_vertices_.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
    if (trace_vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(trace_vertices_.size() * sizeof(MeshVertex)), trace_vertices_.data());
    const glm::mat4 model(1.f);
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(uniform_color_, 1, 1, 1, 0.3f);
    glUniform1f(uniform_emission_, 1.f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(trace_vao_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(trace_vertices_.size()));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUniform1f(uniform_emission_, 0.f);
}

void Renderer::draw_sky(const glm::mat4& view_projection, int width, int height) {
    constexpr int columns = 24, rows = 16;
    const glm::mat4 inverse = glm::inverse(view_projection);
    // The grid and the sun share their vertex stage and its uniforms.
    for (unsigned program : {sun_program_, sky_program_}) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_inverse_view_projection"), 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(glGetUniformLocation(program, "u_sun_direction"), 1, glm::value_ptr(atmosphere.sun_direction));
        glUniform3fv(glGetUniformLocation(program, "u_horizon"), 1, glm::value_ptr(atmosphere.horizon));
        glUniform3fv(glGetUniformLocation(program, "u_zenith"), 1, glm::value_ptr(atmosphere.zenith));
        glUniform3fv(glGetUniformLocation(program, "u_fog_color"), 1, glm::value_ptr(atmosphere.fog));
        glUniform1i(glGetUniformLocation(program, "u_columns"), columns);
        glUniform1i(glGetUniformLocation(program, "u_rows"), rows);
        glUniform4f(glGetUniformLocation(program, "u_sun_quad"), 0, 0, 0, 0);
    }
    // On the far plane, where the clear left the depth: covered blocks are skipped unshaded.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    // Rows of the grid wholly below the horizon show only fog, which the clear has painted.
    int first_row = 0;
    for (; first_row < rows; ++first_row) {
        const float y = float(first_row + 1) / float(rows) * 2.f - 1.f;
        float highest = -1.f;
        for (float x : {-1.f, 0.f, 1.f}) {
            const glm::vec4 far = inverse * glm::vec4(x, y, 1.f, 1.f), near = inverse * glm::vec4(x, y, -1.f, 1.f);
            highest = std::max(highest, glm::normalize(glm::vec3(far) / far.w - glm::vec3(near) / near.w).y);
        }
        if (highest > -0.06f) break;
    }
    // Cells the ground hides wholly are left out: the depth test would refuse them.
    sky_firsts_.clear();
    sky_counts_.clear();
    if (first_row < rows) {
        // Directions through the corners of the cells and the middles of their sides, as
        // azimuth and slope, each worked out once for the cells that share it.
        constexpr int across = 2 * columns + 1;
        struct Direction {
            float azimuth, slope;
            bool steep; // straight up or down: no azimuth to speak of
        };
        Direction through[across * (rows + 1)];
        if (skyline_usable_)
            for (int r = first_row; r <= rows; ++r)
                for (int i = 0; i < across; ++i) {
                    const float x = float(i) / float(columns) - 1.f, y = float(r) / float(rows) * 2.f - 1.f;
                    const glm::vec4 far = inverse * glm::vec4(x, y, 1.f, 1.f), near = inverse * glm::vec4(x, y, -1.f, 1.f);
                    const glm::vec3 d = glm::vec3(far) / far.w - glm::vec3(near) / near.w;
                    const float flat = glm::length(glm::vec2(d.x, d.z));
                    through[r * across + i] = {std::atan2(d.x, d.z), d.y / std::max(flat, 1e-30f), flat < 1e-4f * glm::length(d)};
                }
        auto hidden = [&](int r, int c) {
            if (!skyline_usable_) return false;
            float top = -1e30f, low = 0, high = 0, reference = 0;
            for (int k = 0; k < 6; ++k) {
                const Direction& d = through[(r + k / 3) * across + 2 * c + k % 3];
                if (d.steep) return false;
                // Half a degree of slope to spare, for the sky between the points.
                top = std::max(top, d.slope + 0.01f);
                if (k == 0) reference = d.azimuth;
                float off = d.azimuth - reference;
                off -= 6.2831853f * std::round(off / 6.2831853f);
                low = std::min(low, off);
                high = std::max(high, off);
            }
            return skyline_.hides_sky(reference + low, reference + high, top);
        };
        for (int r = first_row; r < rows; ++r) {
            bool shows[columns + 1];
            for (int c = 0; c < columns; ++c) shows[c] = !hidden(r, c);
            shows[columns] = false;
            for (int c = 0; c < columns; ++c) {
                if (!shows[c]) continue;
                const int from = c;
                while (shows[c]) ++c;
                sky_firsts_.push_back((r * columns + from) * 6);
                sky_counts_.push_back((c - from) * 6);
            }
        }
    }
    if (!sky_firsts_.empty())
        glMultiDrawArrays(GL_TRIANGLES, sky_firsts_.data(), sky_counts_.data(), GLsizei(sky_firsts_.size()));
    // The sun's disc, about 0.6 degrees across, where the sun is in front of the camera.
    const glm::vec4 sun = view_projection * glm::vec4(eye_ + atmosphere.sun_direction * 1000.f, 1.f);
    if (sun.w > 0) {
        const glm::vec2 at = glm::vec2(sun) / sun.w;
        // Half size in clip units: the disc's angle over the vertical field of view.
        const float size = 0.0105f * projection_scale_;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(sun_program_);
        glUniform4f(glGetUniformLocation(sun_program_, "u_sun_quad"), at.x, at.y, size * float(height) / float(width), size);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glUseProgram(scene_program_);
}

} // namespace frontend
