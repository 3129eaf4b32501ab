/*
 * Puts meshes into GPU buffers and wraps the two programs that draw the lit world, which share one
 * fragment shader. The first takes a full model matrix, a colour and an emission; the second takes
 * only an origin, its colour being fixed at white. Setters write to whichever program is bound, so
 * use() must come before them. Values stay with their program, which is why the renderer can set
 * view and light once a frame and later return to a program with use() alone.
 */
#include "frontend/scene_program.hpp"

#include <cstddef>
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/render_passes.hpp"
#include "frontend/shaders.hpp"

namespace frontend {

// The caller owns the three GL objects and gives them back through release(), with the context
// current.
GpuMesh upload(const Mesh& mesh) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while g.vao is bound; draw() then
    // needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so g.vbo
    // must still be bound here.
    passes::point_at_mesh_vertices();
    glBindVertexArray(0);
    g.index_count = int(mesh.indices.size());
    return g;
}

void release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    // Zeroed names make a second release of the same object do nothing; another copy of it would
    // still hold the deleted names.
    m = GpuMesh{};
}

SceneProgram::SceneProgram() : program_(make_program(scene_vertex_shader, scene_fragment_shader)) {
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    model_ = glGetUniformLocation(program_, "u_model");
    normal_ = glGetUniformLocation(program_, "u_normal_matrix");
    eye_ = glGetUniformLocation(program_, "u_eye");
    color_ = glGetUniformLocation(program_, "u_color");
    light_ = LightUniforms(program_);
    emission_ = glGetUniformLocation(program_, "u_emission");
}

SceneProgram::~SceneProgram() { glDeleteProgram(program_); }

void SceneProgram::use() const { glUseProgram(program_); }

void SceneProgram::set_view(const glm::mat4& view_projection, const glm::vec3& eye) const {
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3fv(eye_, 1, glm::value_ptr(eye));
}

LightUniforms::LightUniforms(unsigned program)
    : sun_direction(glGetUniformLocation(program, "u_sun_direction")),
      sun_color(glGetUniformLocation(program, "u_sun_color")),
      sky_ambient(glGetUniformLocation(program, "u_sky_ambient")),
      ground_ambient(glGetUniformLocation(program, "u_ground_ambient")),
      fog_color(glGetUniformLocation(program, "u_fog_color")),
      fog_density(glGetUniformLocation(program, "u_fog_density")) {}

// The density is passed apart from the atmosphere, whose own fog_density is not read here.
void LightUniforms::set(const glm::vec3& sun, const Atmosphere& a, float density) const {
    glUniform3fv(sun_direction, 1, glm::value_ptr(sun));
    glUniform3fv(sun_color, 1, glm::value_ptr(a.sun_color));
    glUniform3fv(sky_ambient, 1, glm::value_ptr(a.sky_ambient));
    glUniform3fv(ground_ambient, 1, glm::value_ptr(a.ground_ambient));
    glUniform3fv(fog_color, 1, glm::value_ptr(a.fog));
    glUniform1f(fog_density, density);
}

void SceneProgram::set_light(const glm::vec3& sun_direction, const Atmosphere& a, float fog_density) const {
    light_.set(sun_direction, a, fog_density);
}

void SceneProgram::set_model(const glm::mat4& model) const {
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) multiplies a normal's x by 0.5. The result may not be unit length, and a scale
    // of zero on an axis has no inverse.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(normal_, 1, GL_FALSE, glm::value_ptr(normal));
}

void SceneProgram::set_color(const glm::vec4& color) const { glUniform4fv(color_, 1, glm::value_ptr(color)); }

void SceneProgram::set_emission(float emission) const { glUniform1f(emission_, emission); }

void SceneProgram::draw(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color) const {
    set_model(model);
    set_color(color);
    glBindVertexArray(mesh.vao);
    // A mirrored placement turns the winding round.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // Scale (-1, 1, 1) has determinant -1 and needs the swap; (-1, -1, 1) has +1 and does not.
    // Without it, culling would drop the faces towards the eye.
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
    // Back to the winding that opaque_closed_shapes() sets, which later draws count on.
    if (mirrored) glFrontFace(GL_CW);
}

PrelitProgram::PrelitProgram() : program_(make_program(prelit_vertex_shader, scene_fragment_shader)) {
    view_projection_ = glGetUniformLocation(program_, "u_view_projection");
    origin_ = glGetUniformLocation(program_, "u_origin");
    eye_ = glGetUniformLocation(program_, "u_eye");
    light_ = LightUniforms(program_);
    // glUniform4f acts on the bound program, so it is bound first; nothing here sets the colour
    // again.
    glUseProgram(program_);
    glUniform4f(glGetUniformLocation(program_, "u_color"), 1.f, 1.f, 1.f, 1.f);
}

PrelitProgram::~PrelitProgram() { glDeleteProgram(program_); }

void PrelitProgram::use() const { glUseProgram(program_); }

void PrelitProgram::set_view(const glm::mat4& view_projection, const glm::vec3& eye, const Atmosphere& a) const {
    glUniformMatrix4fv(view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3fv(eye_, 1, glm::value_ptr(eye));
    light_.set(a.sun_direction, a, a.fog_density);
}

void PrelitProgram::set_origin(const glm::vec3& origin) const { glUniform3fv(origin_, 1, glm::value_ptr(origin)); }

// Draws from the vertex array the caller has bound, which must hold three vertices. The identity
// view and zero origin add no movement of their own.
void PrelitProgram::warm_up() const {
    use();
    set_view(glm::mat4(1.f), glm::vec3(0.f), Atmosphere{});
    set_origin(glm::vec3(0.f));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneProgram::warm_up() const {
    use();
    set_view(glm::mat4(1.f), glm::vec3(0.f));
    set_model(glm::mat4(1.f));
    set_color(glm::vec4(1.f));
    set_emission(0.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3); // opaque
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 3); // see-through meshes and bullet traces
    glDisable(GL_BLEND);
    // Depth writes must be back on before the renderer's next clear, since glClear leaves the
    // depth buffer alone while the mask is off.
    glDepthMask(GL_TRUE);
}

} // namespace frontend
