#pragma once
// The lit program what is drawn one by one is drawn with (see-through and glowing meshes,
// bullet traces, the shop's turntable, a flat meadow), and the pre-lit one for what is lit on
// the processor where it is built (the ground, the meshes placed each frame), their uniforms
// found once; and meshes uploaded for them.

#include <glm/glm.hpp>

#include "frontend/atmosphere.hpp"
#include "frontend/meshes.hpp"

namespace frontend {

// A mesh in buffers of its own, read as MeshVertex.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int index_count = 0;
};
GpuMesh upload(const Mesh& mesh);
void release(GpuMesh& mesh);

// The sun, sky and fog uniforms a lit program has, found once; shared by the lit program and
// the scenery's swaying one.
struct LightUniforms {
    LightUniforms() = default;
    explicit LightUniforms(unsigned program);
    void set(const glm::vec3& sun_direction, const Atmosphere& atmosphere, float fog_density) const;

    int sun_direction = -1, sun_color = -1, sky_ambient = -1, ground_ambient = -1, fog_color = -1, fog_density = -1;
};

class SceneProgram {
public:
    SceneProgram();
    ~SceneProgram();
    SceneProgram(const SceneProgram&) = delete;
    SceneProgram& operator=(const SceneProgram&) = delete;

    // Makes it current.
    void use() const;
    // The eye's view and the light it is seen in; a turntable brings its own light and no fog.
    void set_view(const glm::mat4& view_projection, const glm::vec3& eye) const;
    void set_light(const glm::vec3& sun_direction, const Atmosphere& atmosphere, float fog_density) const;
    // A placement and its normals' matrix; the identity for what is placed on the processor.
    void set_model(const glm::mat4& model) const;
    void set_color(const glm::vec4& color) const;
    // 1: the colour as it is, unlit (a glow); 0: lit.
    void set_emission(float emission) const;
    // One mesh, placed and coloured (a mirrored placement turns its winding round).
    void draw(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color) const;
    // A triangle in the corner from the bound array, opaque and see-through, so the driver
    // builds the variants now.
    void warm_up() const;

private:
    unsigned program_ = 0;
    int view_projection_ = -1, model_ = -1, normal_ = -1, eye_ = -1, color_ = -1, emission_ = -1;
    LightUniforms light_;
};

// Reads MeshVertex with its colour already lit (see lighting.hpp); adds the fog, opaque.
class PrelitProgram {
public:
    PrelitProgram();
    ~PrelitProgram();
    PrelitProgram(const PrelitProgram&) = delete;
    PrelitProgram& operator=(const PrelitProgram&) = delete;

    void use() const;
    // The frame's view and fog, with the program in use.
    void set_view(const glm::mat4& view_projection, const glm::vec3& eye, const Atmosphere& atmosphere) const;
    // Where the vertices' frame stands in the world.
    void set_origin(const glm::vec3& origin) const;
    // A triangle in the corner from the bound array, so the driver builds its variant now.
    void warm_up() const;

private:
    unsigned program_ = 0;
    int view_projection_ = -1, origin_ = -1, eye_ = -1;
    LightUniforms light_;
};

} // namespace frontend
