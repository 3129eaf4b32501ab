#include "frontend/renderer.hpp"

#include <algorithm>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"

namespace frontend {

using namespace passes;

Renderer::Renderer(const std::string& font_file)
    : terrain_(scene_, meshes_), mesh_pass_(scene_, meshes_), effects_(scene_),
      canvas_(font_file, scene_, meshes_) {
    warm_up();
}

void Renderer::warm_up() {
    glViewport(0, 0, 1280, 720);
    glDisable(GL_CULL_FACE);
    // The world; the scope's clear, scissored to its square, is a draw of the driver's own.
    glScissor(0, 0, 640, 640);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // In the frame's order; each leaves the depth test on, written, and no blending.
    effects_.bind_speck();
    scene_.warm_up();
    scenery_.warm_up();
    sky_.warm_up();
    shadows_.warm_up();
    effects_.warm_up();
    canvas_.warm_up();
    glBindVertexArray(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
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
    engine::ScopeSignMarker* sign = engine::ScopeSignMarker::shown_in(world);
    return sign ? &sign->game_object() : nullptr;
}

void Renderer::draw(engine::World& world, int width, int height) {
    report_ = FrameReport{};
    if (look_.apply(world, atmosphere, palette_)) {
        // New colours: the plants and the ground are built again in them.
        scenery_.recolour(palette_);
        terrain_.recolour();
    }
    view_.scope_sign = shown_scope(world);
    view_.width = width;
    view_.height = height;
    view_.atmosphere = &atmosphere;
    view_.report = &report_;
    view_.leave_out_hidden = leave_out_hidden;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    if (view_.scope_sign) {
        // Through the scope only the square round its circle shows the world: the rest is
        // cleared to the vignette's colour and the rasteriser never fills it.
        glm::vec3 rgb{0.f};
        if (auto* image = view_.scope_sign->get_component<engine::Image>(); image && image->enabled())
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
    // The canvas last, over the whole window.
    canvas_.draw(world, view_);
    // The rasteriser starts on the frame now, while the caller may still wait to show it.
    glFlush();
}

void Renderer::draw_scene(engine::World& world, int width, int height) {
    FrameView& v = view_;
    const float aspect = float(width) / float(height);
    // Without a camera, a default view from eye height.
    glm::mat4 view = glm::lookAtLH(glm::vec3{0, 1.7f, 0}, glm::vec3{0, 1.7f, 1}, glm::vec3{0, 1, 0});
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 2000.f);
    v.eye = glm::vec3{0, 1.7f, 0};
    v.right = {1, 0, 0};
    v.up = {0, 1, 0};
    v.projection_scale = projection[1][1];
    v.view_transform = nullptr;
    if (engine::Camera* camera = view_camera(world)) {
        // Through the scope the rifle that carries it is out of sight.
        if (v.scope_sign && camera == engine::Camera::main()) v.view_transform = &camera->transform();
        view = camera->view_matrix();
        projection = camera->projection_matrix(aspect);
        v.projection_scale = projection[1][1];
        v.eye = camera->transform().position();
        v.right = camera->transform().right();
        v.up = camera->transform().up();
        report_.other_camera = camera != engine::Camera::main();
    }
    v.view_projection = projection * view;

    passes::opaque_closed_shapes();
    scene_.use();
    scene_.set_view(v.view_projection, v.eye);
    scene_.set_light(atmosphere.sun_direction, atmosphere, atmosphere.fog_density);
    scene_.set_emission(0.f);

    // What the ground hides, before anything is drawn: the scenery and the sky ask it too.
    terrain_.plan(world, v, palette_);
    report_.terrain_planned = terrain_.planned_now();
    // The ground first, and handed to the rasteriser at once: it is most of the frame's
    // filling, and its threads would otherwise stand idle while the plants and the meshes
    // are recorded. The ground they cover, a few per cent of the screen, is shaded for nothing.
    terrain_.draw(world, v);
    glFlush();
    scenery_.draw(world, v);
    scene_.use();
    mesh_pass_.draw(world, v, false);
    glFlush();
    // The sky after the opaque world, only where nothing nearer was drawn.
    sky_.draw(v, terrain_.skyline());
    shadows_.draw(world, v, terrain_.ground(), scenery_.scenery());
    scene_.use();
    mesh_pass_.draw(world, v, true);
    effects_.follow_bullets(world);
    effects_.draw_traces(world, v);
    effects_.draw(world, v);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

} // namespace frontend
