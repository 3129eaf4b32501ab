#pragma once
// The renderer's programs: lit geometry (meshes, terrain, instanced scenery), the shadows
// under them, the sky, the scope overlay, and textured, vertex-coloured quads in screen pixels for the canvas.

namespace frontend {

// Throws std::runtime_error with the compiler's log when a shader does not build.
unsigned make_program(const char* vertex_source, const char* fragment_source);

// Scene: attributes 0 position, 1 normal, 2 colour.
extern const char* const scene_vertex_shader;
extern const char* const scene_fragment_shader;
// Scenery: the scene's attributes in world space and 3 sway (amount, phase across, phase
// along); drawn with the scene's fragment stage, opaque.
extern const char* const scenery_vertex_shader;
extern const char* const prelit_vertex_shader;
// Blob shadows: attributes 0 position, 1 darkness (0 none, 1 black); drawn with the frame
// buffer multiplied by what the fragment gives.
extern const char* const shadow_vertex_shader;
extern const char* const shadow_fragment_shader;
// Effects: attributes 0 position (world), 1 colour with alpha; fogged like the scene.
extern const char* const effect_vertex_shader;
extern const char* const effect_fragment_shader;
// Sky: a grid over the screen (and the sun's quad) without attributes.
extern const char* const sky_vertex_shader;
extern const char* const sky_fragment_shader;
extern const char* const sun_fragment_shader;
// Canvas: attributes 0 position (pixels, y up), 1 uv, 2 colour; uniforms u_screen, u_atlas
// (RGBA; glyph atlases read as white with their coverage as alpha).
extern const char* const canvas_vertex_shader;
extern const char* const canvas_fragment_shader;

} // namespace frontend
