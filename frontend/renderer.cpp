#include "frontend/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/gui.hpp"
#include "engine/render/mesh_asset.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/scenery.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "frontend/meshes.hpp"
#include "frontend/shaders.hpp"
#include "frontend/text_atlas.hpp"

namespace frontend {

namespace {

// Large height fields are drawn from every other sample: the eye does not tell at distance
// and the software rasteriser is spared half the triangles.
constexpr std::size_t full_detail_samples = 300 * 300;
// Beyond these distances (metres, as a 60-degree view sees them) a terrain chunk is drawn
// from every second, then every fourth sample.
constexpr float terrain_lod_distance[] = {260.f, 480.f};
// Mesh renderers smaller than this on screen (pixels across) are drawn from coarser shapes.
constexpr float coarse_mesh_pixels = 24.f;
// Scenery instances smaller than this (pixels across) are drawn from the coarse meshes.
constexpr float coarse_scenery_pixels = 60.f;
// Mesh assets smaller than this are drawn as their box.
constexpr float coarse_asset_pixels = 8.f;
// How far each scenery kind is drawn, as a share of the scenery's draw distance.
constexpr float kind_distance[] = {1.f, 1.f, 0.6f, 0.4f, 0.15f};
// How much each kind bends in the wind (per metre squared of height).
constexpr float kind_sway[] = {0.0015f, 0.002f, 0.f, 0.01f, 0.12f};

// A blob shadow is a centre and two rings of vertices: dark in the middle, nothing at the rim.
constexpr int shadow_segments = 8;
constexpr int shadow_blob_vertices = 1 + 2 * shadow_segments;
constexpr int shadow_blob_indices = 3 * 3 * shadow_segments;
constexpr float shadow_inner_ring = 0.55f, shadow_inner_darkness = 0.75f; // of the centre's
// The frame's blobs share one buffer made once: past this many the rest go without.
constexpr int max_shadows = 512;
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

bool in_world(const engine::Component& c, const engine::World& world) {
    const engine::GameObject& o = c.game_object();
    return &o.world() == &world && !o.pending_destroy() && c.is_active_and_enabled();
}


// Whether any part of the box can be inside the clip volume: false only when all eight
// corners are beyond one and the same plane.
bool box_in_view(const glm::mat4& clip, const glm::vec3& lo, const glm::vec3& hi) {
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
void point_at_mesh_vertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

} // namespace

float Renderer::scope_radius(int width, int height) { return 0.46f * float(std::min(width, height)); }

float Renderer::fog_limit() const {
    // Where the fog is 99.5 % thick: 1 - exp(-d²) = 0.995 at d = 2.3.
    return atmosphere.fog_density > 0 ? 2.3f / atmosphere.fog_density : 1e30f;
}

Renderer::Renderer(const std::string& font_file) {
    scene_program_ = make_program(scene_vertex_shader, scene_fragment_shader);
    sky_program_ = make_program(sky_vertex_shader, sky_fragment_shader);
    sun_program_ = make_program(sky_vertex_shader, sun_fragment_shader);
    canvas_program_ = make_program(canvas_vertex_shader, canvas_fragment_shader);
    shadow_program_ = make_program(shadow_vertex_shader, shadow_fragment_shader);
    shadow_eye_ = glGetUniformLocation(shadow_program_, "u_eye");
    shadow_view_projection_ = glGetUniformLocation(shadow_program_, "u_view_projection");
    shadow_fog_ = glGetUniformLocation(shadow_program_, "u_fog_density");
    uniform_model_ = glGetUniformLocation(scene_program_, "u_model");
    uniform_normal_ = glGetUniformLocation(scene_program_, "u_normal_matrix");
    uniform_color_ = glGetUniformLocation(scene_program_, "u_color");
    uniform_emission_ = glGetUniformLocation(scene_program_, "u_emission");

    shape_cpu_[0][int(Shape::box)] = make_box();
    shape_cpu_[0][int(Shape::sphere)] = make_sphere();
    shape_cpu_[0][int(Shape::cylinder)] = make_cylinder();
    shape_cpu_[0][int(Shape::plane)] = make_plane();
    shape_cpu_[1][int(Shape::box)] = make_box();
    shape_cpu_[1][int(Shape::sphere)] = make_sphere(4, 6);
    shape_cpu_[1][int(Shape::cylinder)] = make_cylinder(6);
    shape_cpu_[1][int(Shape::plane)] = make_plane();
    for (int k = 0; k < shape_count; ++k) shape_gpu_[k] = upload(shape_cpu_[0][k]);
    meshes_batch_ = upload(Mesh{});
    build_scenery_meshes();
    merged_ = upload(Mesh{});
    glGenVertexArrays(1, &empty_vao_);
    glGenVertexArrays(1, &trace_vao_);
    glGenBuffers(1, &trace_vbo_);
    glBindVertexArray(trace_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_traces * trace_points * 6 * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
    point_at_mesh_vertices();
    glBindVertexArray(0);
    trace_vertices_.reserve(std::size_t(max_traces) * trace_points * 6);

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
    glGenVertexArrays(1, &shadow_vao_);
    glGenBuffers(1, &shadow_vbo_);
    glGenBuffers(1, &shadow_ebo_);
    glBindVertexArray(shadow_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_shadows * shadow_blob_vertices * sizeof(ShadowVertex)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadow_ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(blob_indices.size() * sizeof(std::uint32_t)), blob_indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), reinterpret_cast<void*>(offsetof(ShadowVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), reinterpret_cast<void*>(offsetof(ShadowVertex, darkness)));
    glBindVertexArray(0);
    shadow_vertices_.reserve(std::size_t(max_shadows) * shadow_blob_vertices);
    casters_.reserve(max_shadows);

    glGenVertexArrays(1, &canvas_vao_);
    glGenBuffers(1, &canvas_vbo_);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    batch_.reserve(6 * 4096);
    codepoints_.reserve(1024);
    lines_.reserve(64);

    // Plain rectangles sample a single white texel.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures keep their pixels from now on, so images can be drawn with them.
    engine::Resources::get().set_keep_pixels(true);

    if (std::filesystem::exists(font_file)) atlas_ = std::make_unique<TextAtlas>(font_file);
    if (!atlas_ || !atlas_->ok()) {
        atlas_.reset();
        engine::log::warning("no font at " + font_file + ": texts are not drawn (install fonts-dejavu-core)");
    }
}

Renderer::~Renderer() {
    atlas_.reset();
    glDeleteTextures(1, &white_);
    for (auto& [key, s] : sprites_) glDeleteTextures(1, &s.texture);
    for (auto& [key, m] : asset_meshes_) release(m.gpu);
    for (GpuMesh& m : shape_gpu_) release(m);
    release(terrain_);
    release(merged_);
    release(meshes_batch_);
    glDeleteBuffers(1, &canvas_vbo_);
    glDeleteVertexArrays(1, &canvas_vao_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteVertexArrays(1, &trace_vao_);
    glDeleteBuffers(1, &trace_vbo_);
    glDeleteVertexArrays(1, &shadow_vao_);
    glDeleteBuffers(1, &shadow_vbo_);
    glDeleteBuffers(1, &shadow_ebo_);
    for (unsigned p : {scene_program_, sky_program_, sun_program_, canvas_program_, shadow_program_}) glDeleteProgram(p);
}

Renderer::GpuMesh Renderer::upload(const Mesh& mesh) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    point_at_mesh_vertices();
    glBindVertexArray(0);
    g.index_count = int(mesh.indices.size());
    return g;
}

void Renderer::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh{};
}

engine::Camera* Renderer::view_camera(engine::World& world) {
    engine::Camera* main = engine::Camera::main();
    if (main && &main->game_object().world() != &world) main = nullptr;
    engine::Camera* best = main;
    for (engine::Camera* c : engine::Camera::enabled()) {
        if (!in_world(*c, world)) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

engine::GameObject* Renderer::shown_scope(engine::World& world) {
    // The overlay's child 1 is its scope sign, by the same contract its code binds it.
    engine::GameObject* overlay = world.find_object("Canvas/GamePlay");
    if (!overlay || !overlay->active_in_hierarchy() || overlay->transform().child_count() < 2) return nullptr;
    engine::GameObject& sign = overlay->transform().child(1).game_object();
    return sign.active_in_hierarchy() ? &sign : nullptr;
}

void Renderer::build_scenery_meshes() {
    for (int coarse = 0; coarse < 2; ++coarse) {
        scenery_cpu_[coarse][0] = make_pine(coarse, palette_);
        scenery_cpu_[coarse][1] = make_broadleaf(coarse, palette_);
        scenery_cpu_[coarse][2] = make_rock(coarse);
        scenery_cpu_[coarse][3] = make_bush(coarse, palette_);
        scenery_cpu_[coarse][4] = make_grass(coarse, palette_);
    }
}

void Renderer::draw(engine::World& world, int width, int height) {
    report_ = FrameReport{};
    if (look_.apply(world, atmosphere, palette_)) {
        // New colours: the plants and the ground are built again in them.
        build_scenery_meshes();
        terrain_source_ = nullptr;
    }
    scope_sign_ = shown_scope(world);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    if (scope_sign_) {
        // Through the scope only the square round its circle shows the world: the rest is
        // cleared to the vignette's colour and the rasteriser never fills it.
        glm::vec3 rgb{0.f};
        if (auto* image = scope_sign_->get_component<engine::Image>(); image && image->enabled())
            rgb = glm::vec3(image->color().vec());
        glClearColor(rgb.r, rgb.g, rgb.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        const int half = int(scope_radius(width, height)) + 3;
        glScissor(width / 2 - half, height / 2 - half, 2 * half, 2 * half);
        glEnable(GL_SCISSOR_TEST);
    }
    glClearColor(atmosphere.fog.r, atmosphere.fog.g, atmosphere.fog.b, 1.f);
    // Below the horizon the sky is the fog's colour: a clear paints it at no cost.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene(world, width, height);
    glDisable(GL_SCISSOR_TEST);
    draw_canvas(world, width, height);
}

void Renderer::draw_scene(engine::World& world, int width, int height) {
    view_height_ = height;
    const float aspect = float(width) / float(height);
    // Without a camera, a default view from eye height.
    glm::mat4 view = glm::lookAtLH(glm::vec3{0, 1.7f, 0}, glm::vec3{0, 1.7f, 1}, glm::vec3{0, 1, 0});
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 2000.f);
    eye_ = glm::vec3{0, 1.7f, 0};
    projection_scale_ = projection[1][1];
    view_transform_ = nullptr;
    if (engine::Camera* camera = view_camera(world)) {
        // Through the scope the rifle that carries it is out of sight.
        if (scope_sign_ && camera == engine::Camera::main()) view_transform_ = &camera->transform();
        view = camera->view_matrix();
        projection = camera->projection_matrix(aspect);
        projection_scale_ = projection[1][1];
        eye_ = camera->transform().position();
        report_.other_camera = camera != engine::Camera::main();
    }
    view_projection_ = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back faces are never seen on closed shapes: culling them spares the rasteriser up to
    // half of every animal and tree. Meshes are wound clockwise on screen (left-handed world).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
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

    // The sky first, untested: a plain fill is the cheapest pass for a software rasteriser,
    // cheaper than testing every pixel's depth against the far plane afterwards.
    draw_sky(view_projection_, width, height);
    // Near things first, so the depth test spares the rasteriser the ground behind them.
    draw_meshes(world, false);
    draw_scenery(world, eye_, float(world.time().real_time()));
    draw_terrain(world);
    draw_shadows(world);
    draw_meshes(world, true);
    follow_bullets(world);
    draw_traces(world);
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
    for (engine::MeshRenderer* r : engine::MeshRenderer::enabled()) {
        if (!in_world(*r, world) || !r->game_object().compare_tag("Bullet")) continue;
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
    const glm::vec3 white{1.f, 0.95f, 0.8f}, up{0, 1, 0};
    for (const Trace& t : traces_) {
        if (t.count < 2) continue;
        ++report_.traces;
        for (int i = 1; i < t.count; ++i) {
            const glm::vec3 a = t.points[i - 1], b = t.points[i];
            // A ribbon turned towards the eye, thinner towards its old end.
            glm::vec3 side = glm::cross(b - a, eye_ - b);
            if (glm::dot(side, side) < 1e-10f) continue;
            const float wa = 0.012f * float(i) / float(t.count), wb = 0.012f * float(i + 1) / float(t.count);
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
    glUniform4f(uniform_color_, 1, 1, 1, 0.55f);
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

void Renderer::draw_terrain(engine::World& world) {
    const auto* terrain = world.find_first<engine::TerrainCollider>();
    ground_ = nullptr;
    if (!terrain || !terrain->enabled() || !terrain->valid()) {
        // A scene without a height field stands on a flat meadow at y = 0.
        if (world.find_first<engine::Camera>())
            draw_mesh(shape_gpu_[int(Shape::plane)], glm::scale(glm::mat4(1.f), glm::vec3(4000.f, 1.f, 4000.f)),
                      glm::vec4(ground_color(0.3f, 0.f, 0.5f), 1.f));
        return;
    }
    if (terrain != terrain_source_ || terrain->revision() != terrain_revision_ || terrain->heights.data() != terrain_data_) {
        release(terrain_);
        const int step = terrain->heights.size() > full_detail_samples ? 2 : 1;
        terrain_chunks_.clear();
        terrain_ = upload(make_terrain(*terrain, step, &terrain_chunks_, palette_));
        chunk_counts_.reserve(terrain_chunks_.size());
        chunk_offsets_.reserve(terrain_chunks_.size());
        chunk_order_.reserve(terrain_chunks_.size());
        terrain_source_ = terrain;
        terrain_revision_ = terrain->revision();
        terrain_data_ = terrain->heights.data();
    }
    // The collider's samples start at its object's position; rotation and scale do not apply.
    const glm::vec3 origin = terrain->transform().position();
    const glm::mat4 model = glm::translate(glm::mat4(1.f), origin);
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(uniform_color_, 1, 1, 1, 1);
    glBindVertexArray(terrain_.vao);
    // Chunks wholly in the fog or outside the view are left out: most of a large field is.
    // The rest go nearest first, so the depth test spares the rasteriser the hills behind,
    // and coarser with distance on screen (a zoomed view brings them closer).
    const float fogged = fog_limit();
    const glm::mat4 clip = view_projection_ * model;
    const float zoom = projection_scale_ / 1.7320508f; // against a 60-degree view
    int triangles = 0;
    chunk_order_.clear();
    for (std::size_t i = 0; i < terrain_chunks_.size(); ++i) {
        const TerrainChunk& c = terrain_chunks_[i];
        const glm::vec3 nearest = glm::clamp(eye_ - origin, c.lo, c.hi);
        const float distance = glm::length(nearest - (eye_ - origin));
        if (distance > fogged || !box_in_view(clip, c.lo, c.hi)) continue;
        chunk_order_.push_back({distance, std::uint32_t(i)});
    }
    std::sort(chunk_order_.begin(), chunk_order_.end(),
              [](const ChunkInView& a, const ChunkInView& b) { return a.distance < b.distance; });
    chunk_counts_.clear();
    chunk_offsets_.clear();
    for (const ChunkInView& v : chunk_order_) {
        const TerrainChunk& c = terrain_chunks_[v.chunk];
        const float seen_at = v.distance / std::max(zoom, 1e-3f);
        const int lod = seen_at < terrain_lod_distance[0] ? 0 : seen_at < terrain_lod_distance[1] ? 1 : 2;
        chunk_counts_.push_back(GLsizei(c.count[lod]));
        chunk_offsets_.push_back(reinterpret_cast<const void*>(std::uintptr_t(c.first[lod]) * sizeof(std::uint32_t)));
        triangles += int(c.count[lod] / 3);
    }
    // One call for every chunk in view: the rasteriser's cost per call is not small.
    if (!chunk_counts_.empty())
        glMultiDrawElements(GL_TRIANGLES, chunk_counts_.data(), GL_UNSIGNED_INT, chunk_offsets_.data(),
                            GLsizei(chunk_counts_.size()));
    report_.terrain_triangles = triangles;
    ground_ = terrain;
}

float Renderer::ground_at(float x, float z) const { return ground_ ? ground_->height_at(x, z) : 0.f; }

void Renderer::collect_casters(engine::World& world) {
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

void Renderer::add_shadow(glm::vec2 centre, const glm::mat2& shape, float darkness) {
    // A little above the ground it lies on, vertex by vertex, so it follows the slopes.
    const float lift = 0.04f;
    shadow_vertices_.push_back({{centre.x, ground_at(centre.x, centre.y) + lift, centre.y}, darkness});
    for (int ring = 0; ring < 2; ++ring) {
        const float radius = ring == 0 ? shadow_inner_ring : 1.f;
        const float dark = ring == 0 ? darkness * shadow_inner_darkness : 0.f;
        for (int i = 0; i < shadow_segments; ++i) {
            const float a = 2.f * 3.14159265f * float(i) / float(shadow_segments);
            const glm::vec2 p = centre + shape * (radius * glm::vec2(std::cos(a), std::sin(a)));
            shadow_vertices_.push_back({{p.x, ground_at(p.x, p.y) + lift, p.y}, dark});
        }
    }
    ++report_.shadows;
}

void Renderer::draw_shadows(engine::World& world) {
    shadow_vertices_.clear();
    const glm::vec3 sun = atmosphere.sun_direction;
    // A sun at the horizon (or below) would draw them out without end.
    if (sun.y < 0.1f) return;
    // Away from the sun on the ground, and how far a point's shadow falls per metre up.
    const float level = glm::length(glm::vec2(sun.x, sun.z));
    const glm::vec2 away = level > 1e-4f ? -glm::vec2(sun.x, sun.z) / level : glm::vec2(1.f, 0.f);
    const float run = std::min(level / sun.y, 2.5f);
    const float pixels = projection_scale_ * 0.5f * float(view_height_); // per metre at one metre
    const float fogged = fog_limit();
    const float zoom = std::max(projection_scale_ / 1.7320508f, 1.f); // against a 60-degree view
    // An ellipse round a footprint (its covariance) drawn out along the sun's fall by the
    // height between `low` and `high`, over ground at `ground`; false when out of sight.
    auto blob = [&](glm::vec2 centre, glm::mat2 footprint, float ground, float low, float high, float darkness) {
        if (int(shadow_vertices_.size()) >= max_shadows * shadow_blob_vertices) return;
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
        const float distance = glm::length(mid - eye_);
        // Past the finest terrain the ground drawn leaves the height field the blob follows.
        if (distance - radius > std::min(fogged, terrain_lod_distance[0] * zoom) ||
            radius * pixels < smallest_shadow_pixels * std::max(distance, 0.01f))
            return;
        const glm::vec3 box{radius, radius + 1.f, radius};
        if (!box_in_view(view_projection_, mid - box, mid + box)) return;
        add_shadow(centre, shape, darkness);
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
    if (frame_scenery_) {
        const float reach = scenery_shadow_distance * zoom; // a zoomed view brings them closer
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const Canopy& canopy = kind_canopy[k];
            if (canopy.darkness <= 0.f) continue;
            const std::vector<float>& list = frame_scenery_->instances(engine::SceneryKind(k));
            for (std::size_t i = 0; i + engine::scenery_stride <= list.size(); i += engine::scenery_stride) {
                const glm::vec2 at{list[i], list[i + 2]};
                if (glm::length(at - glm::vec2(eye_.x, eye_.z)) > reach) continue;
                const float scale = list[i + 4], r = canopy.radius * scale;
                blob(at, glm::mat2(r * r), list[i + 1], canopy.bottom * scale, canopy.top * scale, canopy.darkness);
            }
        }
    }
    if (shadow_vertices_.empty()) return;
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(shadow_view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection_));
    glUniform3fv(shadow_eye_, 1, glm::value_ptr(eye_));
    glUniform1f(shadow_fog_, atmosphere.fog_density);
    glBindVertexArray(shadow_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(shadow_vertices_.size() * sizeof(ShadowVertex)), shadow_vertices_.data());
    // The ground's colour times the fragment's; tested against the depth the ground left,
    // pulled a little towards the eye, and leaving it as it was.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    glDrawElements(GL_TRIANGLES, GLsizei(std::size_t(report_.shadows) * shadow_blob_indices), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(scene_program_);
}

void Renderer::draw_scenery(engine::World& world, const glm::vec3& eye, float seconds) {
    (void)seconds;
    const engine::Scenery* scenery = nullptr;
    for (engine::Scenery* s : engine::Scenery::enabled())
        if (s->visible && in_world(*s, world)) {
            scenery = s;
            break;
        }
    frame_scenery_ = scenery;
    if (!scenery) return;
    if (scenery != scenery_source_ || scenery->revision() != scenery_revision_) {
        // Room for every instance once; each frame only what can be seen is copied in.
        std::size_t vertices = 0, indices = 0;
        for (int k = 0; k < engine::scenery_kind_count; ++k) {
            const std::vector<float>& list = scenery->instances(engine::SceneryKind(k));
            visible_[k].clear();
            visible_[k].reserve(list.size());
            const std::size_t n = list.size() / engine::scenery_stride;
            vertices += n * scenery_cpu_[0][k].vertices.size();
            indices += n * scenery_cpu_[0][k].indices.size();
        }
        merged_vertices_.reserve(vertices);
        merged_indices_.reserve(indices);
        glBindVertexArray(merged_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(vertices, 1) * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(indices, 1) * sizeof(std::uint32_t)), nullptr,
                     GL_STREAM_DRAW);
        scenery_source_ = scenery;
        scenery_revision_ = scenery->revision();
    }
    // The view's planes (left, right, bottom, top, near, far) from the combined matrix.
    const glm::mat4 m = glm::transpose(view_projection_);
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // Rough size of each kind at scale 1: centre height and radius.
    constexpr glm::vec2 extent[] = {{4.5f, 5.f}, {4.f, 4.5f}, {0.3f, 1.3f}, {0.5f, 1.2f}, {0.3f, 0.5f}};
    const float fogged = fog_limit();
    const float pixels = projection_scale_ * 0.5f * float(view_height_); // per metre at one metre
    glUniform4f(uniform_color_, 1, 1, 1, 1);
    merged_vertices_.clear();
    merged_indices_.clear();
    std::size_t open_from = 0; // the grass, last, has one-sided blades
    for (int k = 0; k < engine::scenery_kind_count; ++k) {
        if (k == int(engine::SceneryKind::grass)) open_from = merged_indices_.size();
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
            const Mesh& mesh = scenery_cpu_[across < coarse_scenery_pixels ? 1 : 0][k];
            const float c = std::cos(yaw), sn = std::sin(yaw);
            const float bend_x = kind_sway[k] * std::sin(t * 1.7f + at.x * 0.3f + at.z * 0.2f);
            const float bend_z = kind_sway[k] * 0.6f * std::cos(t * 1.3f + at.z * 0.3f);
            const auto base = std::uint32_t(merged_vertices_.size());
            for (const MeshVertex& v : mesh.vertices) {
                const glm::vec3 p = v.position * scale;
                const float y2 = v.position.y * v.position.y;
                merged_vertices_.push_back({{c * p.x + sn * p.z + at.x + bend_x * y2, p.y + at.y, -sn * p.x + c * p.z + at.z + bend_z * y2},
                                            {c * v.normal.x + sn * v.normal.z, v.normal.y, -sn * v.normal.x + c * v.normal.z},
                                            v.color});
            }
            for (std::uint32_t index : mesh.indices) merged_indices_.push_back(base + index);
        }
        report_.scenery += count;
    }
    if (merged_indices_.empty()) return;
    glBindVertexArray(merged_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, merged_.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(merged_vertices_.size() * sizeof(MeshVertex)), merged_vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_.ebo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(merged_indices_.size() * sizeof(std::uint32_t)), merged_indices_.data());
    const glm::mat4 model(1.f);
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, glm::value_ptr(normal));
    if (open_from > 0) glDrawElements(GL_TRIANGLES, GLsizei(open_from), GL_UNSIGNED_INT, nullptr);
    if (open_from < merged_indices_.size()) {
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, GLsizei(merged_indices_.size() - open_from), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(open_from * sizeof(std::uint32_t)));
        glEnable(GL_CULL_FACE);
    }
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
    glDisable(GL_DEPTH_TEST);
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
    if (first_row < rows)
        glDrawArrays(GL_TRIANGLES, first_row * columns * 6, (rows - first_row) * columns * 6);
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
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(scene_program_);
}

void Renderer::draw_scope(engine::GameObject& sign, int width, int height) {
    // Geometry rather than a per-pixel shader: the dark ring, its soft inner edge and the
    // reticle are a few hundred triangles in the canvas batch, so the rasteriser only fills.
    glm::vec3 rgb{0.f};
    if (auto* image = sign.get_component<engine::Image>(); image && image->enabled()) rgb = glm::vec3(image->color().vec());
    const glm::vec2 c{float(width) * 0.5f, float(height) * 0.5f};
    const float r = scope_radius(width, height);
    const float far = 1.5f * r + 8.f; // past the corners of the square the world was drawn in
    constexpr int segments = 96;
    const glm::vec2 uv{0.5f, 0.5f};
    auto ring = [&](float inner, float outer, float a_inner, float a_outer) {
        for (int i = 0; i < segments; ++i) {
            const float a0 = 6.2831853f * float(i) / segments, a1 = 6.2831853f * float(i + 1) / segments;
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            const glm::vec4 ci{rgb, a_inner}, co{rgb, a_outer};
            const Vertex p0{c + d0 * inner, uv, ci}, p1{c + d1 * inner, uv, ci}, q0{c + d0 * outer, uv, co},
                q1{c + d1 * outer, uv, co};
            batch_.insert(batch_.end(), {p0, q0, q1, p0, q1, p1});
        }
    };
    ring(r * 0.8f, r - 2.f, 0.f, 0.55f); // the lens darkens towards its rim
    ring(r - 2.f, r + 2.f, 0.55f, 1.f);
    ring(r + 2.f, far, 1.f, 1.f);
    // Cross-hair: thin lines across, thick posts towards the rim, and range dots.
    const glm::vec4 ink{0.f, 0.f, 0.f, 0.95f};
    add_rect({c.x - r, c.y - 0.75f}, {c.x + r, c.y + 0.75f}, uv, uv, ink);
    add_rect({c.x - 0.75f, c.y - r}, {c.x + 0.75f, c.y + r}, uv, uv, ink);
    add_rect({c.x - r, c.y - 2.5f}, {c.x - 0.6f * r, c.y + 2.5f}, uv, uv, ink);
    add_rect({c.x + 0.6f * r, c.y - 2.5f}, {c.x + r, c.y + 2.5f}, uv, uv, ink);
    add_rect({c.x - 3.f, c.y - r}, {c.x + 3.f, c.y - 0.12f * r}, uv, uv, ink);
    for (int i = 1; i <= 4; ++i) {
        const float k = float(i) * r * 0.1f;
        for (const glm::vec2 d : {glm::vec2(k, 0), glm::vec2(-k, 0), glm::vec2(0, k)})
            add_rect(c + d - 2.5f, c + d + 2.5f, uv, uv, ink);
    }
    report_.scope = true;
}

void Renderer::draw_canvas(engine::World& world, int width, int height) {
    // The canvas lays out for the window's size, as the UI system hit-tests it.
    const glm::vec2 screen{float(width), float(height)};
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(canvas_program_);
    glUniform2f(glGetUniformLocation(canvas_program_, "u_screen"), screen.x, screen.y);
    glUniform1i(glGetUniformLocation(canvas_program_, "u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    bound_texture_ = 0;
    use_texture(white_);
    if (scope_sign_) draw_scope(*scope_sign_, width, height);
    // Drawing changes nothing in the hierarchy, so the roots are walked in place.
    const std::vector<engine::Transform*>& roots = world.root_transforms();
    for (std::size_t i = 0; i < roots.size(); ++i) visit(*roots[i], 1.f, screen);
    // The immediate-mode overlay last (the look pad's knob), its rectangles measured from the top.
    if (auto* gui = world.find_system<engine::Gui>())
        for (const engine::Gui::Quad& q : gui->quads()) {
            const glm::vec2 min{q.rect.x, screen.y - q.rect.y - q.rect.height};
            const glm::vec2 max = min + glm::vec2(q.rect.width, q.rect.height);
            if (q.sprite && !q.sprite->rgba.empty()) {
                const SpriteTexture& entry = sprite_entry(q.sprite);
                use_texture(entry.texture);
                add_picture(min, max, entry, q.color.vec());
            } else {
                use_texture(white_);
                add_rect(min, max, {0, 0}, {1, 1}, q.color.vec());
            }
        }
    flush();
    glBindVertexArray(0);
}

namespace {

// The nine parts of a sliced picture over a rectangle: grid lines across (x, u) and up (y, v).
// The corners keep their size in canvas pixels, one to a picture pixel; a rectangle too small
// for two borders shrinks them in proportion. Edges stretch along their length, the centre
// both ways. The rectangle is put on whole pixels so the corners stay crisp.
struct NineSlices {
    float x[4], y[4], u[4], v[4];
};

NineSlices nine_slices(glm::vec2 min, glm::vec2 max, const engine::Sprite& sprite) {
    const engine::SpriteBorder& b = sprite.border;
    min = glm::round(min);
    max = glm::max(glm::round(max), min);
    const auto along = [](float from, float to, float first, float last, float size, float* pos, float* tex) {
        const float room = to - from;
        const float fit = first + last > room ? room / (first + last) : 1.f;
        pos[0] = from;
        pos[1] = from + first * fit;
        pos[2] = to - last * fit;
        pos[3] = to;
        tex[0] = 0.f;
        tex[1] = first / size;
        tex[2] = 1.f - last / size;
        tex[3] = 1.f;
    };
    NineSlices n;
    along(min.x, max.x, float(b.left), float(b.right), float(sprite.width), n.x, n.u);
    // The texture's rows run from the picture's bottom, as the canvas's y does.
    along(min.y, max.y, float(b.bottom), float(b.top), float(sprite.height), n.y, n.v);
    return n;
}

} // namespace

void Renderer::visit(engine::Transform& t, float alpha, glm::vec2 screen) {
    engine::GameObject& o = t.game_object();
    if (!o.active_self() || o.pending_destroy()) return;
    if (auto* group = o.get_component<engine::CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
    if (auto* rect_t = dynamic_cast<engine::RectTransform*>(&t)) {
        auto* image = o.get_component<engine::Image>();
        // The scope sign's own picture is the scope drawn above.
        if (image && image->is_active_and_enabled() && &o != scope_sign_) {
            const engine::Rect r = rect_t->screen_rect(screen);
            glm::vec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
            glm::vec2 uv_min{0, 0}, uv_max{1, 1};
            if (image->type_ == engine::ImageType::filled) {
                const float f = image->fill_amount();
                if (image->fill_method_ == engine::FillMethod::horizontal) {
                    max.x = min.x + r.width * f;
                    uv_max.x = f;
                } else if (image->fill_method_ == engine::FillMethod::vertical) {
                    max.y = min.y + r.height * f;
                    uv_max.y = f;
                }
            }
            glm::vec4 c = image->color().vec();
            c.a *= alpha;
            if (c.a > 0 && max.x > min.x && max.y > min.y) {
                const auto& sprite = image->sprite();
                const bool drawn = sprite && !sprite->rgba.empty();
                const SpriteTexture* entry = drawn ? &sprite_entry(sprite) : nullptr;
                use_texture(entry ? entry->texture : white_);
                if (image->type_ == engine::ImageType::sliced && drawn && !sprite->border.empty()) {
                    const NineSlices n = nine_slices(min, max, *sprite);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 3; ++i)
                            if (n.x[i + 1] > n.x[i] && n.y[j + 1] > n.y[j])
                                add_rect({n.x[i], n.y[j]}, {n.x[i + 1], n.y[j + 1]}, {n.u[i], n.v[j]},
                                         {n.u[i + 1], n.v[j + 1]}, c);
                } else if (drawn && image->type_ == engine::ImageType::simple) {
                    add_picture(min, max, *entry, c);
                } else {
                    add_rect(min, max, uv_min, uv_max, c);
                }
            }
        }
        add_text(t, screen, alpha);
    }
    const std::vector<engine::Transform*>& children = t.children();
    for (std::size_t i = 0; i < children.size(); ++i) visit(*children[i], alpha, screen);
}

namespace {

// The parts of a picture that show, band by band: a ring drawn as one quad fills its whole
// square, most of it clear, and filling costs the software rasteriser per pixel.
std::vector<glm::vec4> shown_spans(const engine::Sprite& sprite) {
    std::vector<glm::vec4> spans;
    const int w = sprite.width, h = sprite.height;
    if (w < 32 || h < 32) return spans;
    const int bands = std::min(h / 4, 24);
    const int gap = std::max(w / 32, 2); // clear runs narrower than this are drawn over
    std::vector<bool> shows(std::size_t(w), false);
    std::size_t area = 0;
    for (int b = 0; b < bands; ++b) {
        const int r0 = b * h / bands, r1 = (b + 1) * h / bands; // rows, top first
        std::fill(shows.begin(), shows.end(), false);
        for (int r = r0; r < r1; ++r)
            for (int c = 0; c < w; ++c)
                if (sprite.rgba[(std::size_t(r) * std::size_t(w) + std::size_t(c)) * 4 + 3] > 0) shows[std::size_t(c)] = true;
        // The texture's rows run from the picture's bottom.
        const float v0 = 1.f - float(r1) / float(h), v1 = 1.f - float(r0) / float(h);
        for (int c = 0; c < w;) {
            if (!shows[std::size_t(c)]) {
                ++c;
                continue;
            }
            int end = c;
            for (int k = c; k < w && k - end <= gap; ++k)
                if (shows[std::size_t(k)]) end = k + 1;
            // A pixel more each side, for the filtering at the edge.
            const int a = std::max(c - 1, 0), z = std::min(end + 1, w);
            spans.push_back({float(a) / float(w), v0, float(z) / float(w), v1});
            area += std::size_t(z - a) * std::size_t(r1 - r0);
            c = end;
        }
    }
    // Mostly solid pictures are one quad.
    if (area * 10 > std::size_t(w) * std::size_t(h) * 7) spans.clear();
    return spans;
}

} // namespace

void Renderer::add_picture(glm::vec2 min, glm::vec2 max, const SpriteTexture& entry, const glm::vec4& color) {
    constexpr float worth_it = 96.f * 96.f; // on screen, below which one quad is as cheap
    if (entry.spans.empty() || (max.x - min.x) * (max.y - min.y) < worth_it) {
        add_rect(min, max, {0, 0}, {1, 1}, color);
        return;
    }
    const glm::vec2 size = max - min;
    for (const glm::vec4& s : entry.spans)
        add_rect(min + glm::vec2(s.x, s.y) * size, min + glm::vec2(s.z, s.w) * size, {s.x, s.y}, {s.z, s.w}, color);
}

const Renderer::SpriteTexture& Renderer::sprite_entry(const std::shared_ptr<const engine::Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && it->second.sprite.lock() == sprite) return it->second;
    if (it != sprites_.end()) glDeleteTextures(1, &it->second.texture);
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures are stored top row first; the canvas counts y from the bottom.
    std::vector<unsigned char> flipped(sprite->rgba.size());
    const std::size_t row = std::size_t(sprite->width) * 4;
    for (int y = 0; y < sprite->height; ++y)
        std::copy_n(sprite->rgba.data() + std::size_t(sprite->height - 1 - y) * row, row, flipped.data() + std::size_t(y) * row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SpriteTexture& entry = sprites_[sprite.get()];
    entry = SpriteTexture{sprite, texture, shown_spans(*sprite)};
    // What is batched still belongs to the texture bound before.
    glBindTexture(GL_TEXTURE_2D, bound_texture_);
    return entry;
}

void Renderer::add_rect(glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, const glm::vec4& color) {
    batch_.insert(batch_.end(), {Vertex{min, uv_min, color}, Vertex{{max.x, min.y}, {uv_max.x, uv_min.y}, color},
                                 Vertex{max, uv_max, color}, Vertex{min, uv_min, color}, Vertex{max, uv_max, color},
                                 Vertex{{min.x, max.y}, {uv_min.x, uv_max.y}, color}});
}

void Renderer::add_text(const engine::Transform& t, glm::vec2 screen, float alpha) {
    if (!atlas_) return;
    auto* text = t.game_object().get_component<engine::Text>();
    if (!text || !text->is_active_and_enabled() || text->text().empty()) return;
    glm::vec4 color = text->color().vec();
    color.a *= alpha;
    if (color.a <= 0) return;

    const engine::Rect r = static_cast<const engine::RectTransform&>(t).screen_rect(screen);
    const TextAtlas::Size& s = atlas_->size(text->font_size());
    decode_utf8(text->text(), codepoints_);
    const std::vector<unsigned>& cps = codepoints_;

    // Lines broken at newlines and wrapped at spaces to fit the rectangle.
    lines_.clear();
    std::size_t begin = 0, last_space = std::size_t(-1);
    float width = 0, width_at_space = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            last_space = std::size_t(-1);
            continue;
        }
        if (cps[i] == ' ') {
            last_space = i;
            width_at_space = width;
        }
        width += atlas_->advance(s, cps[i]);
        if (width > r.width && last_space != std::size_t(-1) && last_space > begin) {
            lines_.push_back({begin, last_space, width_at_space});
            begin = last_space + 1;
            width = 0;
            for (std::size_t k = begin; k <= i; ++k) width += atlas_->advance(s, cps[k]);
            last_space = std::size_t(-1);
        }
    }
    lines_.push_back({begin, cps.size(), width});

    const int anchor = int(text->alignment());
    const int row = anchor / 3, column = anchor % 3;
    const float block = s.line_height * float(lines_.size());
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) / 2 : r.y + block;

    use_texture(s.texture);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - line.width) / 2 : r.x + r.width - line.width;
        glm::vec2 pen{x, top - s.ascent - s.line_height * float(i)};
        for (std::size_t k = line.begin; k < line.end; ++k) {
            GlyphQuad q;
            if (!atlas_->glyph(s, cps[k], pen, q)) continue;
            // The glyph's top row is uv_min.y.
            batch_.insert(batch_.end(), {Vertex{q.min, {q.uv_min.x, q.uv_max.y}, color},
                                         Vertex{{q.max.x, q.min.y}, q.uv_max, color},
                                         Vertex{q.max, {q.uv_max.x, q.uv_min.y}, color},
                                         Vertex{q.min, {q.uv_min.x, q.uv_max.y}, color},
                                         Vertex{q.max, {q.uv_max.x, q.uv_min.y}, color},
                                         Vertex{{q.min.x, q.max.y}, q.uv_min, color}});
        }
    }
}

void Renderer::use_texture(unsigned texture) {
    if (texture == bound_texture_) return;
    flush();
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
}

void Renderer::flush() {
    if (batch_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    batch_.clear();
}

} // namespace frontend
