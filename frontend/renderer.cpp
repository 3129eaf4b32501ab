#include "frontend/renderer.hpp"

#include <algorithm>
#include <cmath>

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
    : terrain_(scene_, prelit_, meshes_), mesh_pass_(scene_, prelit_, meshes_), effects_(scene_),
      canvas_(font_file, scene_, meshes_) {
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, max_viewport_);
    // Without the query's extension, the range every driver must give.
    viewport_bounds_[0] = -2.f * float(std::max(max_viewport_[0], max_viewport_[1]));
    viewport_bounds_[1] = -viewport_bounds_[0] - 1.f;
    float_viewports_ = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_viewport_array");
    if (float_viewports_) glGetFloatv(GL_VIEWPORT_BOUNDS_RANGE, viewport_bounds_);
    warm_up();
}

Renderer::~Renderer() {
    if (target_) glDeleteFramebuffers(1, &target_);
    if (target_color_) glDeleteRenderbuffers(1, &target_color_);
    if (target_depth_) glDeleteRenderbuffers(1, &target_depth_);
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
    // The world's passes in the frame's order; each leaves the depth test on, written, and
    // no blending.
    const auto warm_up_world = [this] {
        effects_.bind_speck();
        scene_.warm_up();
        prelit_.warm_up();
        scenery_.warm_up();
        sky_.warm_up();
        shadows_.warm_up();
        effects_.warm_up();
    };
    warm_up_world();
    canvas_.warm_up();
    // Again into the target a lower scale draws the world in (its own format, so its own
    // variants), and scaled up into the window: the first step down must not stall a frame.
    view_.scope_sign = nullptr;
    view_x0_ = view_y0_ = 0;
    view_x1_ = 1280;
    view_y1_ = 720;
    begin_view(1280, 720, RenderScaleChoice::steps[1]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    warm_up_world();
    end_view(1280, 720, RenderScaleChoice::steps[1]);
    glBindVertexArray(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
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

void Renderer::draw(engine::World& world, int width, int height) {
    // The time since the last frame says whether frames run late.
    const auto now = std::chrono::steady_clock::now();
    if (last_draw_ != std::chrono::steady_clock::time_point{}) scale_.frame(std::chrono::duration<double>(now - last_draw_).count());
    last_draw_ = now;
    const int percent = scale_.percent();
    report_ = FrameReport{};
    report_.render_scale = percent;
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
    // The part of the window the world shows in: through the scope only the square round its
    // circle (the rest is the vignette's colour, and the rasteriser never fills it).
    view_x0_ = view_y0_ = 0;
    view_x1_ = width;
    view_y1_ = height;
    glm::vec3 vignette{0.f};
    if (view_.scope_sign) {
        if (auto* image = view_.scope_sign->get_component<engine::Image>(); image && image->enabled())
            vignette = glm::vec3(image->color().vec());
        const int half = int(scope_radius(width, height)) + 3;
        view_x0_ = width / 2 - half;
        view_y0_ = height / 2 - half;
        view_x1_ = view_x0_ + 2 * half;
        view_y1_ = view_y0_ + 2 * half;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    if (view_.scope_sign) {
        glClearColor(vignette.r, vignette.g, vignette.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    begin_view(width, height, percent);
    glClearColor(atmosphere.fog.r, atmosphere.fog.g, atmosphere.fog.b, 1.f);
    // Below the horizon the sky is the fog's colour: a clear paints it at no cost.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene(world, width, height);
    glDisable(GL_SCISSOR_TEST);
    end_view(width, height, percent);
    if (view_drawn_) view_drawn_(width, height);
    // The canvas last, over the whole window.
    canvas_.draw(world, view_);
    // The rasteriser starts on the frame now, while the caller may still wait to show it.
    glFlush();
}

int Renderer::guarded_viewport(int width, int height) const {
    // As wide as the driver lets a viewport be, up to eight times the view each way: little
    // in a frame reaches further past the window's edges than that.
    int factor = 8;
    const auto fits = [&](int f) {
        const float low = -0.5f * float(f - 1) * float(std::max(width, height));
        return f * width <= max_viewport_[0] && f * height <= max_viewport_[1] && low >= viewport_bounds_[0] &&
               float(f + 1) * 0.5f * float(std::max(width, height)) <= viewport_bounds_[1];
    };
    while (factor > 1 && !fits(factor)) factor /= 2;
    // Centred on the view: the corners fall on half pixels when a side is odd.
    const float x = -0.5f * float(factor - 1) * float(width), y = -0.5f * float(factor - 1) * float(height);
    if (factor > 1 && float_viewports_)
        glViewportIndexedf(0, x, y, float(factor * width), float(factor * height));
    else
        glViewport(int(std::floor(x)), int(std::floor(y)), factor * width, factor * height);
    return factor;
}

void Renderer::begin_view(int width, int height, int percent) {
    if (percent >= 100) {
        view_.clip_shrink = 1.f / float(guarded_viewport(width, height));
        // The window's bounds keep the wider viewport's pixels out; the scope keeps to its square.
        if (view_.scope_sign) {
            glScissor(view_x0_, view_y0_, view_x1_ - view_x0_, view_y1_ - view_y0_);
            glEnable(GL_SCISSOR_TEST);
        }
        return;
    }
    const int w = std::max(1, width * percent / 100), h = std::max(1, height * percent / 100);
    if (!target_) {
        glGenFramebuffers(1, &target_);
        glGenRenderbuffers(1, &target_color_);
        glGenRenderbuffers(1, &target_depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    if (width > target_width_ || height > target_height_) {
        // Room for the whole window, made again only when the window grows: each scale draws
        // into its lower left part, so stepping between scales allocates nothing.
        glBindRenderbuffer(GL_RENDERBUFFER, target_color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, target_depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_depth_);
        target_width_ = width;
        target_height_ = height;
    }
    view_width_ = w;
    view_height_ = h;
    view_.clip_shrink = 1.f / float(guarded_viewport(w, h));
    // Only the part drawn is cleared and filled; through the scope the square in the target's
    // pixels, a pixel wider each side for the filtering.
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (view_.scope_sign) {
        x0 = std::max(0, view_x0_ * w / width - 1);
        y0 = std::max(0, view_y0_ * h / height - 1);
        x1 = std::min(w, (view_x1_ * w + width - 1) / width + 1);
        y1 = std::min(h, (view_y1_ * h + height - 1) / height + 1);
    }
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
}

void Renderer::end_view(int width, int height, int percent) {
    if (percent >= 100) {
        glViewport(0, 0, width, height);
        return;
    }
    // Scaled up into the window's part the world shows in.
    const float sx = float(view_width_) / float(width), sy = float(view_height_) / float(height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(int(float(view_x0_) * sx), int(float(view_y0_) * sy), int(float(view_x1_) * sx + 0.5f),
                      int(float(view_y1_) * sy + 0.5f), view_x0_, view_y0_, view_x1_, view_y1_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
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
    const glm::mat4 shrink = glm::scale(glm::mat4(1.f), glm::vec3(v.clip_shrink, v.clip_shrink, 1.f));
    v.clip_view_projection = shrink * v.view_projection;

    passes::opaque_closed_shapes();
    scene_.use();
    scene_.set_view(v.clip_view_projection, v.eye);
    scene_.set_light(atmosphere.sun_direction, atmosphere, atmosphere.fog_density);
    scene_.set_emission(0.f);
    prelit_.use();
    prelit_.set_view(v.clip_view_projection, v.eye, atmosphere);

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
    sky_.draw(v, terrain_.skyline(), terrain_.planned_now());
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
