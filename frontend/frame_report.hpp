#pragma once
// What the last frame showed, for tests and the frame counter.

namespace frontend {

struct FrameReport {
    bool scope = false;         // the scope overlay was drawn
    bool other_camera = false;  // a camera other than the main one had the view
    int meshes = 0;             // mesh renderers drawn
    int mesh_triangles = 0;     // of the opaque ones, drawn together
    int scenery = 0;            // scenery instances sent
    bool scenery_placed = false; // the instances in view were placed and uploaded again
    int terrain_triangles = 0;
    bool terrain_planned = false; // the ground in view was worked out again
    int traces = 0;             // bullet traces drawn
    int tracers = 0;            // tracer lines of shots at full speed
    int effects = 0;            // puffs, marks, sprays, wounds and flashes drawn
    bool scope_flash = false;   // a muzzle flash lit the scope
    int shadows = 0;            // blob shadows drawn
    int mesh_views = 0;         // meshes shown in the canvas (the shop's guns)
    int canvas_draws = 0;       // the canvas's draw calls, one for each run of one texture
    int render_scale = 100;     // the 3D view's resolution per side, in per cent of the window's
};

} // namespace frontend
