#pragma once
// The two programs the renderer uses: lit solid colour for the scene, and textured,
// vertex-coloured quads in screen pixels for the canvas.

namespace frontend {

// Throws std::runtime_error with the compiler's log when a shader does not build.
unsigned make_program(const char* vertex_source, const char* fragment_source);

// Scene: attributes 0 position, 1 normal; uniforms u_mvp, u_model, u_color.
extern const char* const scene_vertex_shader;
extern const char* const scene_fragment_shader;
// Canvas: attributes 0 position (pixels, y up), 1 uv, 2 colour; uniforms u_screen, u_atlas
// (red channel is coverage).
extern const char* const canvas_vertex_shader;
extern const char* const canvas_fragment_shader;

} // namespace frontend
