/*
 * Owns the OpenGL side of the picture: the constructor makes the programs, buffers and textures,
 * and draw() turns one world into one frame. Construction ends in warm_up(), which draws a few
 * specks with the buffers just made, so the order of the steps there matters. draw() first settles
 * the colours, then the scope, then the scene, and puts the canvas on top; the scissor and
 * depth-mask state it sets decides what each clear touches. Everything here calls GL, so a current
 * context is needed from construction to destruction.
 */
#include "frontend/renderer.hpp"

#include <algorithm>
#include <filesystem>

#include <epoxy/gl.h>

#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/image.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/shaders.hpp"
#include "frontend/text_atlas.hpp"

namespace frontend {

using namespace passes;

// The shorter side decides, so the circle fits a window of either orientation: 1280 × 720 gives
// 0.46 * 720 = 331.2 pixels. draw() derives its scissor square from the same value.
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
    effect_program_ = make_program(effect_vertex_shader, effect_fragment_shader);
    // Locations stay fixed once a program is linked, so they are looked up once here and not by
    // name in each frame.
    effect_view_projection_ = glGetUniformLocation(effect_program_, "u_view_projection");
    effect_eye_ = glGetUniformLocation(effect_program_, "u_eye");
    effect_fog_color_ = glGetUniformLocation(effect_program_, "u_fog_color");
    effect_fog_density_ = glGetUniformLocation(effect_program_, "u_fog_density");
    glGenVertexArrays(1, &effect_vao_);
    glGenBuffers(1, &effect_vbo_);
    glBindVertexArray(effect_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vbo_);
    // A null pointer reserves storage without filling it. The size is fixed here, so a later
    // partial write must stay within max_effect_vertices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_effect_vertices * sizeof(EffectVertex)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The attribute call records the buffer bound at this moment into the vertex array, so
    // effect_vbo_ has to be bound before it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glBindVertexArray(0);
    effect_vertices_.reserve(max_effect_vertices);
    shadow_eye_ = glGetUniformLocation(shadow_program_, "u_eye");
    shadow_view_projection_ = glGetUniformLocation(shadow_program_, "u_view_projection");
    shadow_fog_ = glGetUniformLocation(shadow_program_, "u_fog_density");
    uniform_model_ = glGetUniformLocation(scene_program_, "u_model");
    uniform_normal_ = glGetUniformLocation(scene_program_, "u_normal_matrix");
    uniform_color_ = glGetUniformLocation(scene_program_, "u_color");
    uniform_emission_ = glGetUniformLocation(scene_program_, "u_emission");

    // The first index is the level of detail: 0 is fine, 1 is coarse. A sphere drops from 6 rings
    // of 10 segments to 4 of 6, a cylinder from 10 segments to 6; the box and the plane have
    // nothing to spare and are the same at both.
    shape_cpu_[0][int(Shape::box)] = make_box();
    shape_cpu_[0][int(Shape::sphere)] = make_sphere();
    shape_cpu_[0][int(Shape::cylinder)] = make_cylinder();
    shape_cpu_[0][int(Shape::plane)] = make_plane();
    shape_cpu_[1][int(Shape::box)] = make_box();
    shape_cpu_[1][int(Shape::sphere)] = make_sphere(4, 6);
    shape_cpu_[1][int(Shape::cylinder)] = make_cylinder(6);
    shape_cpu_[1][int(Shape::plane)] = make_plane();
    // Only the fine level gets GPU buffers of its own; the coarse shapes stay in main memory.
    for (int k = 0; k < shape_count; ++k) shape_gpu_[k] = upload(shape_cpu_[0][k]);
    // Uploading an empty mesh still creates the vertex array, its layout and both buffers, with an
    // index count of 0, so the batch starts out valid to bind.
    meshes_batch_ = upload(Mesh{});
    build_scenery_meshes();
    merged_ = upload(Mesh{});
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes; this one serves such draws, as for the sky and the sun.
    glGenVertexArrays(1, &empty_vao_);
    glGenVertexArrays(1, &trace_vao_);
    glGenBuffers(1, &trace_vbo_);
    glBindVertexArray(trace_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    // Room for six vertices, two triangles, per trace point. They are MeshVertex, so the scene
    // program can draw them with the same attribute layout as a mesh.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_traces * trace_points * 6 * sizeof(MeshVertex)), nullptr, GL_STREAM_DRAW);
    point_at_mesh_vertices();
    glBindVertexArray(0);
    trace_vertices_.reserve(std::size_t(max_traces) * trace_points * 6);

    // Every blob has the same triangles: the fan round the centre, then the band to the rim.
    std::vector<std::uint32_t> blob_indices;
    blob_indices.reserve(std::size_t(max_shadows) * shadow_blob_indices);
    for (int blob = 0; blob < max_shadows; ++blob) {
        // Each blob owns 17 consecutive vertices: its centre, 8 of the inner ring, 8 of the rim.
        // Blob 2 therefore starts at vertex 34, and the vertices written each frame must keep this
        // order.
        const auto base = std::uint32_t(blob * shadow_blob_vertices);
        for (int i = 0; i < shadow_segments; ++i) {
            // The modulo closes the ring: in blob 0 the last segment, k = 7, has j = 0, so it
            // joins inner vertices 8 and 1 and rim vertices 16 and 9.
            const std::uint32_t j = std::uint32_t((i + 1) % shadow_segments), k = std::uint32_t(i);
            const std::uint32_t inner_k = base + 1 + k, inner_j = base + 1 + j;
            const std::uint32_t outer_k = inner_k + shadow_segments, outer_j = inner_j + shadow_segments;
            // Three triangles per segment: one of the fan from the centre, then two that split the
            // band's quad along the diagonal from inner_k to outer_j.
            blob_indices.insert(blob_indices.end(), {base, inner_k, inner_j, inner_k, outer_k, outer_j, inner_k, outer_j, inner_j});
        }
    }
    glGenVertexArrays(1, &shadow_vao_);
    glGenBuffers(1, &shadow_vbo_);
    glGenBuffers(1, &shadow_ebo_);
    glBindVertexArray(shadow_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(max_shadows * shadow_blob_vertices * sizeof(ShadowVertex)), nullptr, GL_STREAM_DRAW);
    // The element buffer binding belongs to the bound vertex array, so this must come after
    // binding shadow_vao_ and before unbinding it.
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
    // No storage yet: attribute pointers need only the buffer's name, and warm_up() gives it its
    // first contents.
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
    sky_firsts_.reserve(1024);
    sky_counts_.reserve(1024);
    lines_.reserve(64);

    // Plain rectangles sample a single white texel.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // This setting stays with the context. Rows are then read tightly packed, which one-byte
    // texels need when the width is not a multiple of 4, as with the 2 × 2 glyph texture in
    // warm_up().
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 supplied the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures keep their pixels from now on, so images can be drawn with them.
    engine::Resources::get().set_keep_pixels(true);

    // A missing file and an atlas that fails to load both end with a null atlas_, so a single null
    // test tells whether there is a font. The renderer carries on without one.
    if (std::filesystem::exists(font_file)) atlas_ = std::make_unique<TextAtlas>(font_file);
    if (!atlas_ || !atlas_->ok()) {
        atlas_.reset();
        engine::log::warning("no font at " + font_file + ": texts are not drawn (install fonts-dejavu-core)");
    }
    // Last, because it draws from the trace, shadow and canvas buffers and samples white_, all
    // made above.
    warm_up();
}

// Drivers often finish compiling a shader only when it is first drawn with a given blend, depth
// and texture state. Drawing specks in such combinations here moves that delay into construction,
// where it does not show as a stutter.
void Renderer::warm_up() {
    // A triangle of a few pixels in the corner, in clip space; the first frame clears it.
    const glm::vec2 corner[3] = {{-1.f, -1.f}, {-0.99f, -1.f}, {-1.f, -0.99f}};
    const glm::mat4 identity(1.f);
    const glm::mat3 normal(1.f);
    glUseProgram(scene_program_);
    glUniformMatrix4fv(glGetUniformLocation(scene_program_, "u_view_projection"), 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(uniform_model_, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(uniform_normal_, 1, GL_FALSE, &normal[0][0]);
    glUniform4f(uniform_color_, 1, 1, 1, 1);
    MeshVertex speck[3];
    ShadowVertex shadow_speck[3];
    Vertex canvas_speck[3];
    for (int i = 0; i < 3; ++i) {
        speck[i] = {glm::vec3(corner[i], 0.5f), {0, 1, 0}, {1, 1, 1}};
        shadow_speck[i] = {glm::vec3(corner[i], 0.5f), 0.5f};
        // Maps -1..1 to 0..1280, so the speck is 0.005 * 1280 = 6.4 pixels wide. The factor
        // matches the square u_screen set below, not the viewport's height.
        canvas_speck[i] = {(corner[i] + 1.f) * 0.5f * 1280.f, {0.5f, 0.5f}, {1, 1, 1, 1}};
    }
    glBindBuffer(GL_ARRAY_BUFFER, trace_vbo_);
    // Overwrites the start of storage the constructor reserved; glBufferSubData cannot enlarge a
    // buffer.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof speck, speck);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof shadow_speck, shadow_speck);
    glUseProgram(shadow_program_);
    glUniformMatrix4fv(shadow_view_projection_, 1, GL_FALSE, &identity[0][0]);
    glUniform1f(shadow_fog_, 0.f);
    for (unsigned program : {sky_program_, sun_program_}) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_inverse_view_projection"), 1, GL_FALSE, &identity[0][0]);
        glUniform4f(glGetUniformLocation(program, "u_sun_quad"), -0.99f, -0.99f, 0.005f, 0.005f);
    }
    glUseProgram(canvas_program_);
    glUniform2f(glGetUniformLocation(canvas_program_, "u_screen"), 1280.f, 1280.f);
    glUniform1i(glGetUniformLocation(canvas_program_, "u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);

    enum class Blend { none, alpha, multiply };
    // Multiply keeps none of the source itself and scales what is already there: 0.8 under a
    // source of 0.5 becomes 0.4. The blend function is left alone when blending is off, since it
    // has no effect then.
    auto state = [](bool depth_test, GLenum depth_func, bool depth_write, Blend blend) {
        if (depth_test) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthFunc(depth_func);
        glDepthMask(depth_write ? GL_TRUE : GL_FALSE);
        if (blend == Blend::none) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (blend == Blend::alpha) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            else glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        }
    };
    glViewport(0, 0, 1280, 720);
    // With culling off the specks are drawn whichever way they are wound.
    glDisable(GL_CULL_FACE);
    // The world; the scope's clear, scissored to its square, is a draw of the driver's own.
    glScissor(0, 0, 640, 640);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(scene_program_);
    glBindVertexArray(trace_vao_);
    state(true, GL_LESS, true, Blend::none); // opaque
    glDrawArrays(GL_TRIANGLES, 0, 3);
    state(true, GL_LESS, false, Blend::alpha); // see-through meshes and bullet traces
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(empty_vao_);
    glUseProgram(sky_program_);
    // The depth buffer was cleared to 1, the far plane; LEQUAL lets a fragment at exactly that
    // depth pass, where LESS would reject it.
    state(true, GL_LEQUAL, false, Blend::none);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glUseProgram(sun_program_);
    state(true, GL_LEQUAL, false, Blend::alpha);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glUseProgram(shadow_program_);
    glBindVertexArray(shadow_vao_);
    state(true, GL_LESS, false, Blend::multiply);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first three indices are blob 0's first fan triangle, vertices 0, 1 and 2, which are the
    // three shadow specks written above.
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The canvas over it, with each kind of texture it samples: the white texel, a picture,
    // the glyph atlas.
    glUseProgram(canvas_program_);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof canvas_speck, canvas_speck, GL_STREAM_DRAW);
    state(false, GL_LESS, true, Blend::alpha);
    // Pictures are RGBA; glyph atlases one channel read as white with its coverage as alpha.
    unsigned textures[2] = {};
    glGenTextures(2, textures);
    const unsigned char texels[4 * 4] = {};
    const GLint coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        if (i == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The canvas program and blending stay the same here; only the texture's format and swizzle
    // change between the draws.
    for (unsigned texture : {white_, textures[0], textures[1]}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDeleteTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    // glClear obeys the depth mask, so depth writing has to be on for the clear below to reach the
    // depth buffer.
    state(true, GL_LESS, true, Blend::none);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Waits until the GPU is done, so the cost is paid here and not in the first frame.
    glFinish();
}

Renderer::~Renderer() {
    atlas_.reset();
    glDeleteTextures(1, &white_);
    for (auto& [key, s] : sprites_) glDeleteTextures(1, &s.texture);
    for (auto& [key, m] : asset_meshes_) release(m.gpu);
    for (GpuMesh& m : shape_gpu_) release(m);
    // The constructor does not upload the terrain, so this may still be empty; release() skips
    // names that are zero.
    release(terrain_);
    release(merged_);
    release(meshes_batch_);
    glDeleteBuffers(1, &canvas_vbo_);
    glDeleteVertexArrays(1, &canvas_vao_);
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteVertexArrays(1, &trace_vao_);
    glDeleteBuffers(1, &trace_vbo_);
    glDeleteVertexArrays(1, &effect_vao_);
    glDeleteBuffers(1, &effect_vbo_);
    glDeleteVertexArrays(1, &shadow_vao_);
    glDeleteBuffers(1, &shadow_vbo_);
    glDeleteBuffers(1, &shadow_ebo_);
    for (unsigned p : {scene_program_, sky_program_, sun_program_, canvas_program_, shadow_program_, effect_program_}) glDeleteProgram(p);
}

// The caller owns the returned names and must hand them to release(): copying a GpuMesh copies
// only the names, not the buffers. The vertex array is bound first so that it records the element
// buffer and the attributes, and unbound last so that later bindings cannot alter it.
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

// Resetting the struct makes a second release harmless and keeps stale names from being drawn.
void Renderer::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GpuMesh{};
}

// The main camera is the starting choice if it belongs to this world; another one taking part
// replaces it only with a strictly greater depth. With main at 0 and others at 0 and 2, the one at
// 2 wins; on a tie the earlier choice stays. Returns null when the world has no camera to offer.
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
    engine::ScopeSignMarker* sign = engine::ScopeSignMarker::shown_in(world);
    return sign ? &sign->game_object() : nullptr;
}

// Fills main memory only and makes no GL calls. It runs at construction and again whenever draw()
// finds new colours; rocks take no palette and come out the same. Row 0 is the detailed set, row 1
// the coarse one.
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
    // Looked up afresh each frame, before anything reads it, so no pointer to a sign from an
    // earlier frame is used.
    scope_sign_ = shown_scope(world);
    glViewport(0, 0, width, height);
    // Clears obey the scissor, so it must be off for the vignette's colour to reach the whole
    // window.
    glDisable(GL_SCISSOR_TEST);
    if (scope_sign_) {
        // Through the scope only the square round its circle shows the world: the rest is
        // cleared to the vignette's colour and the rasteriser never fills it.
        glm::vec3 rgb{0.f};
        // Without an enabled image on the sign the surround stays black.
        if (auto* image = scope_sign_->get_component<engine::Image>(); image && image->enabled())
            rgb = glm::vec3(image->color().vec());
        glClearColor(rgb.r, rgb.g, rgb.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        // At 1280 × 720 this is 331 + 3 = 334, a square of 668 pixels from (306, 26). The spare 3
        // make up for the fraction the cast drops and leave a small margin round the circle.
        const int half = int(scope_radius(width, height)) + 3;
        glScissor(width / 2 - half, height / 2 - half, 2 * half, 2 * half);
        glEnable(GL_SCISSOR_TEST);
    }
    glClearColor(atmosphere.fog.r, atmosphere.fog.g, atmosphere.fog.b, 1.f);
    // Below the horizon the sky is the fog's colour: a clear paints it at no cost.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene(world, width, height);
    // Left on, the scissor would cut the canvas down to the scope's square.
    glDisable(GL_SCISSOR_TEST);
    // The canvas last, over the whole window.
    draw_canvas(world, width, height);
    // The rasteriser starts on the frame now, while the caller may still wait to show it.
    glFlush();
}

} // namespace frontend
