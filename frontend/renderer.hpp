#pragma once
// Draws what the world holds, through the camera in charge of the view (the enabled camera
// with the highest depth; the main camera among equals): the terrain's height field as a lit,
// fogged surface, the scenery as instances, every mesh renderer with its material's colour,
// the sky with its sun, soft blob shadows on the ground under animals, things and nearby
// trees; then the scope while the scope sign (marked ScopeSignMarker) is shown, and
// the canvas on top (images with their pictures, colours and alpha, texts), laid out for the
// window's size. The 3D view may be drawn at a lower resolution and scaled up under the
// canvas, which is always at the window's (see set_render_scale). Nothing is allocated per
// frame once the scene's meshes are uploaded.

#include <chrono>
#include <functional>
#include <string>

#include "frontend/canvas_pass.hpp"
#include "frontend/effects_pass.hpp"
#include "frontend/environment.hpp"
#include "frontend/frame_report.hpp"
#include "frontend/mesh_pass.hpp"
#include "frontend/mesh_store.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/render_scale.hpp"
#include "frontend/scene_program.hpp"
#include "frontend/scenery_pass.hpp"
#include "frontend/shadow_pass.hpp"
#include "frontend/sky_pass.hpp"
#include "frontend/terrain_pass.hpp"

namespace engine {
class Camera;
class GameObject;
class World;
} // namespace engine

namespace frontend {

class Renderer {
public:
    // Needs a current OpenGL 3.3 context. A missing font file leaves texts out, with one warning.
    explicit Renderer(const std::string& font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(engine::World& world, int width, int height);
    // Called in each draw once the 3D view is in the window at full size and before the canvas
    // goes over it: where a copy of what the player sees, without the controls, is taken.
    void set_view_drawn(std::function<void(int width, int height)> hook) { view_drawn_ = std::move(hook); }

    Atmosphere atmosphere;
    // Terrain behind nearer hills, the sky behind the ground and skirts between chunks drawn
    // at one level are left out. Off, every chunk in view is drawn whole, skirts and all: the
    // picture must be the same.
    bool leave_out_hidden = true;
    const FrameReport& last_frame() const noexcept { return report_; }

    // How finely the 3D view is drawn (full unless told): at a lower resolution it is scaled up
    // under the canvas, which is always drawn at the window's. Auto steps down when frames
    // come later than `frame_period` apart (a 60th of a second unless told), back up when they
    // keep time.
    void set_render_scale(engine::RenderScale choice) noexcept { scale_.choose(choice); }
    void set_frame_period(double seconds) noexcept { scale_.set_period(seconds); }
    // The scale the next frame is drawn at, in per cent per side.
    int render_scale() const noexcept { return scale_.percent(); }

    // The camera that draws the view of `world`, or nullptr.
    static engine::Camera* view_camera(engine::World& world);
    // The scope sign (the object with a ScopeSignMarker) when it is shown, else nullptr.
    static engine::GameObject* shown_scope(engine::World& world);

private:
    // A frame is its passes in order, each a class in a file of its own owning its programs,
    // buffers and vertex arrays; what they share (the lit program, the meshes, the frame's
    // view) is kept here.
    void draw_scene(engine::World& world, int width, int height);
    // Draws a speck with every program in every state a frame uses, so the driver builds its
    // shader variants now rather than in the middle of play: each pass its own.
    void warm_up();

    // The 3D view drawn at `percent` of the window's size per side, off screen below 100.
    void begin_view(int width, int height, int percent);
    void end_view(int width, int height, int percent);
    // The viewport for a view of `width` × `height` pixels from the origin, widened by the
    // guard band the driver allows at that size; its factor, or 1 where none fits.
    int guarded_viewport(int width, int height) const;

    SceneProgram scene_;
    PrelitProgram prelit_;
    MeshStore meshes_;
    TerrainPass terrain_;
    SceneryPass scenery_;
    MeshPass mesh_pass_;
    SkyPass sky_;
    ShadowPass shadows_;
    EffectsPass effects_;
    CanvasPass canvas_;
    SceneLook look_;    // the scene's light, sky and colours
    Palette palette_;   // the colours terrain and scenery were built in
    passes::FrameView view_;
    FrameReport report_;
    std::function<void(int, int)> view_drawn_;
    RenderScaleChoice scale_;
    std::chrono::steady_clock::time_point last_draw_{};
    // Where the view is drawn below full scale, its size, and the window's part it fills.
    unsigned target_ = 0, target_color_ = 0, target_depth_ = 0;
    int target_width_ = 0, target_height_ = 0; // its room
    int view_width_ = 0, view_height_ = 0;     // the part this frame draws in
    int view_x0_ = 0, view_y0_ = 0, view_x1_ = 0, view_y1_ = 0;
    int max_viewport_[2] = {0, 0};
    float viewport_bounds_[2] = {0.f, 0.f}; // the least and greatest corner a viewport may have
    bool float_viewports_ = false;          // whether a viewport may start on half a pixel
};

} // namespace frontend
