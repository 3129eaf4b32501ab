#include "frontend/shaders.hpp"

#include <stdexcept>
#include <string>

#include <epoxy/gl.h>

namespace frontend {

namespace {

std::string shader_log(GLuint s) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    std::string log(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) glGetShaderInfoLog(s, n, nullptr, log.data());
    return log;
}

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = shader_log(s);
        glDeleteShader(s);
        throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

} // namespace

unsigned make_program(const char* vertex_source, const char* fragment_source) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::string log(std::size_t(n > 0 ? n : 0), '\0');
        if (n > 0) glGetProgramInfoLog(p, n, nullptr, log.data());
        glDeleteProgram(p);
        throw std::runtime_error("shader program does not link: " + log);
    }
    return p;
}

// Lit geometry: mesh renderers (one model matrix each), the terrain, and the scenery in view
// (placed by the renderer, so its model matrix is the identity). Light and fog are worked out
// per vertex: the software rasteriser then only interpolates a colour.
const char* const scene_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
uniform mat4 u_view_projection;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform vec3 u_eye;
uniform vec4 u_color;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform float u_emission;
out vec3 v_color;
void main() {
    vec3 world = (u_model * vec4(a_position, 1.0)).xyz;
    vec3 n = u_normal_matrix * a_normal;
    n = normalize(n);
    float sun = max(dot(n, u_sun_direction), 0.0);
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    vec3 albedo = u_color.rgb * a_color;
    vec3 lit = mix(albedo * (ambient + u_sun_color * sun), albedo, u_emission);
    float d = distance(world, u_eye) * u_fog_density;
    v_color = mix(lit, u_fog_color, 1.0 - exp(-d * d));
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// Geometry lit on the processor where it is built (the ground, the meshes placed each frame):
// here only the fog is added. Its vertices stand in a frame at `u_origin`, unturned.
const char* const prelit_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec3 a_lit;
uniform mat4 u_view_projection;
uniform vec3 u_origin;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
out vec3 v_color;
void main() {
    vec3 world = a_position + u_origin;
    float d = distance(world, u_eye) * u_fog_density;
    v_color = mix(a_lit, u_fog_color, 1.0 - exp(-d * d));
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// The scenery in view, placed and lit by the renderer in world space. Each vertex bends in the
// wind here: its sway holds how far it bends times the cosine and sine of its instance's
// phase, across and along, and the wave's sine and cosine at this moment come as a uniform,
// so the angles add up without a sine per vertex and the placed vertices stay as they were
// uploaded from frame to frame.
const char* const scenery_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_lit;
layout(location = 2) in vec4 a_sway;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
uniform vec4 u_wave; // sine and cosine of the wave across, cosine and sine of the wave along
uniform vec3 u_fog_color;
uniform float u_fog_density;
out vec3 v_color;
void main() {
    vec3 world = a_position;
    world.x += a_sway.x * u_wave.x + a_sway.y * u_wave.y;
    world.z += a_sway.z * u_wave.z - a_sway.w * u_wave.w;
    float d = distance(world, u_eye) * u_fog_density;
    v_color = mix(a_lit, u_fog_color, 1.0 - exp(-d * d));
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// Alpha is the same over a whole draw: one value fewer to interpolate per pixel.
const char* const scene_fragment_shader = R"(#version 330 core
in vec3 v_color;
uniform vec4 u_color;
out vec4 o_color;
void main() {
    o_color = vec4(v_color, u_color.a);
}
)";

// Soft dark ellipses on the ground under what stands on it. The blend multiplies the ground's
// colour by the fragment's: one interpolated value per pixel, no texture. The fog that
// hides the ground hides its shadow too.
const char* const shadow_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in float a_darkness;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
uniform float u_fog_density;
out float v_light;
void main() {
    float d = distance(a_position, u_eye) * u_fog_density;
    v_light = 1.0 - a_darkness * exp(-d * d);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* const shadow_fragment_shader = R"(#version 330 core
in float v_light;
out vec4 o_color;
void main() {
    o_color = vec4(v_light);
}
)";

// Puffs, marks, sprays, tracers: placed on the processor, each vertex with its own alpha so a
// disc is soft towards its rim. The fog takes them as it takes the ground they are on.
const char* const effect_vertex_shader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
out vec4 v_color;
void main() {
    float d = distance(a_position, u_eye) * u_fog_density;
    v_color = vec4(mix(a_color.rgb, u_fog_color, 1.0 - exp(-d * d)), a_color.a);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* const effect_fragment_shader = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// The sky behind everything: a grid over the screen whose vertices carry the gradient from
// the horizon to the zenith and the glow round the sun, on the far plane where nothing else
// is. The grid is drawn indexed, so a point its cells share is shaded once. The sun's disc is
// a small quad of its own.
const char* const sky_vertex_shader = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
uniform vec3 u_sun_direction;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_fog_color;
uniform int u_columns;
uniform int u_rows;
uniform vec4 u_sun_quad; // centre in clip space, half size; w = 0: the grid
uniform float u_clip_shrink = 1.0; // the view's x and y in the guard band's viewport
out vec3 v_color;
out vec2 v_local;
void main() {
    vec2 p;
    if (u_sun_quad.w > 0.0) {
        // Six corners of two triangles, drawn unindexed.
        int corner = gl_VertexID % 6;
        int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
        int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
        v_local = vec2(dx, dy) * 2.0 - 1.0;
        p = u_sun_quad.xy + v_local * u_sun_quad.zw;
        v_color = vec3(1.0, 0.97, 0.88);
    } else {
        // A point of the grid, row by row; the cells share their corners through the indices.
        v_local = vec2(0.0);
        int column = gl_VertexID % (u_columns + 1), row = gl_VertexID / (u_columns + 1);
        p = vec2(float(column) / float(u_columns), float(row) / float(u_rows)) * 2.0 - 1.0;
        vec4 far = u_inverse_view_projection * vec4(p, 1.0, 1.0);
        vec4 near = u_inverse_view_projection * vec4(p, -1.0, 1.0);
        vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
        vec3 c = mix(u_horizon, u_zenith, sqrt(clamp(d.y, 0.0, 1.0)));
        c = mix(u_fog_color, c, smoothstep(-0.05, 0.06, d.y));
        float s = max(dot(d, u_sun_direction), 0.0);
        v_color = c + vec3(1.0, 0.9, 0.7) * (pow(s, 12.0) * 0.25 + pow(s, 300.0) * 0.35);
    }
    gl_Position = vec4(p * u_clip_shrink, 1.0, 1.0);
}
)";

// The grid is a plain fill: the rasteriser runs this for half the screen.
const char* const sky_fragment_shader = R"(#version 330 core
in vec3 v_color;
out vec4 o_color;
void main() {
    o_color = vec4(v_color, 1.0);
}
)";

// The sun's quad, rounded by its alpha.
const char* const sun_fragment_shader = R"(#version 330 core
in vec3 v_color;
in vec2 v_local;
out vec4 o_color;
void main() {
    o_color = vec4(v_color, 1.0 - smoothstep(0.8, 1.0, length(v_local)));
}
)";

const char* const canvas_vertex_shader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const canvas_fragment_shader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    o_color = v_color * texture(u_atlas, v_uv);
}
)";

} // namespace frontend
