#pragma once
// Draws what the world holds, through the camera in charge of the view (the enabled camera
// with the highest depth; the main camera among equals): the terrain's height field as a lit,
// fogged surface, the scenery as instances, every mesh renderer with its material's colour,
// the sky with its sun, soft blob shadows on the ground under animals, things and nearby
// trees; then the scope while the scope sign (marked ScopeSignMarker) is shown, and
// the canvas on top (images with their pictures, colours and alpha, texts), laid out for the
// window's size. Nothing is allocated per frame once the scene's meshes are uploaded.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/environment.hpp"
#include "frontend/meshes.hpp"
#include "frontend/skyline.hpp"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class MeshView;
struct Rect;
class Scenery;
class TerrainCollider;
class Transform;
class World;
struct MeshAsset;
struct Sprite;
} // namespace engine

namespace frontend {

class TextAtlas;

// What the last frame showed, for tests and the frame counter.
struct FrameReport {
    bool scope = false;         // the scope overlay was drawn
    bool other_camera = false;  // a camera other than the main one had the view
    int meshes = 0;             // mesh renderers drawn
    int mesh_triangles = 0;     // of the opaque ones, drawn together
    int scenery = 0;            // scenery instances sent
    int terrain_triangles = 0;
    int traces = 0;             // bullet traces drawn
    int tracers = 0;            // tracer lines of shots at full speed
    int effects = 0;            // puffs, marks, sprays, wounds and flashes drawn
    bool scope_flash = false;   // a muzzle flash lit the scope
    int shadows = 0;            // blob shadows drawn
    int mesh_views = 0;         // meshes shown in the canvas (the shop's guns)
};

class Renderer {
public:
    // Needs a current OpenGL 3.3 context. A missing font file leaves texts out, with one warning.
    explicit Renderer(const std::string& font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(engine::World& world, int width, int height);

    Atmosphere atmosphere;
    // Terrain behind nearer hills, the sky behind the ground and skirts between chunks drawn
    // at one level are left out. Off, every chunk in view is drawn whole, skirts and all: the
    // picture must be the same.
    bool leave_out_hidden = true;
    const FrameReport& last_frame() const noexcept { return report_; }

    // The camera that draws the view of `world`, or nullptr.
    static engine::Camera* view_camera(engine::World& world);
    // The scope sign (the object with a ScopeSignMarker) when it is shown, else nullptr.
    static engine::GameObject* shown_scope(engine::World& world);

private:
    struct Vertex {
        glm::vec2 position, uv;
        glm::vec4 color;
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0, instances = 0;
        int index_count = 0;
        int instance_count = 0;
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };

    // Draws a speck with every program in every state a frame uses, so the driver builds its
    // shader variants now rather than in the middle of play.
    void warm_up();
    GpuMesh upload(const Mesh& mesh);
    void release(GpuMesh& mesh);

    // A frame is its passes in order, each in a file of its own: the world pass
    // (world_pass.cpp: the view, the sky, mesh renderers, bullet traces; terrain_pass.cpp:
    // terrain and scenery; shadow_pass.cpp: casters and blob shadows), then the canvas pass
    // (canvas_pass.cpp: the scope, the canvas's pictures and texts). A pass over the drawn
    // world goes between the two, in draw().
    void draw_scene(engine::World& world, int width, int height);
    // Which terrain chunks are in view and not hidden behind nearer ground, at which detail;
    // what the ground hides of the sky. Before anything is drawn, as the scenery asks it too.
    void plan_terrain(engine::World& world);
    void find_tiles_in_view(const glm::vec3& origin); // the terrain object's position
    void collect_terrain_ranges();                    // the index ranges of what is drawn
    void draw_terrain(engine::World& world);
    void draw_scenery(engine::World& world, const glm::vec3& eye, float seconds);
    void draw_meshes(engine::World& world, bool transparent);
    void draw_shadows(engine::World& world);
    void draw_sky(const glm::mat4& view_projection, int width, int height);
    void draw_scope(engine::GameObject& sign, int width, int height);
    void draw_effects(engine::World& world);
    void draw_tracers(engine::World& world);
    void draw_scope_flash(engine::World& world, int width, int height);
    void draw_canvas(engine::World& world, int width, int height);
    // A mesh on its turntable over [r] of the canvas (mesh_view_pass.cpp).
    void draw_mesh_view(const engine::MeshView& view, const engine::Rect& r, glm::vec2 screen);
    double canvas_seconds_ = 0; // real time of the canvas being drawn
    void visit(engine::Transform& t, float alpha, glm::vec2 screen);
    void add_rect(glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, const glm::vec4& color);
    void add_text(const engine::Transform& t, glm::vec2 screen, float alpha);
    // Bakes the glyphs of every text at and under `t`, shown or not, in their sizes.
    void bake_text_sizes(const engine::Transform& t);
    std::size_t text_roots_seen_ = std::size_t(-1);
    void use_texture(unsigned texture);
    void flush();
    float fog_limit() const;
    static float scope_radius(int width, int height);
    void draw_mesh(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color);

    unsigned scene_program_ = 0, sky_program_ = 0, sun_program_ = 0, canvas_program_ = 0;
    unsigned empty_vao_ = 0;
    // The unit shapes mesh renderers are made of: on the processor at two levels of detail
    // for the batch, and uploaded for what is drawn one by one.
    enum class Shape { box, sphere, cylinder, plane };
    static constexpr int shape_count = 4;
    struct AssetMesh;
    struct Part {
        Shape shape = Shape::box;
        glm::mat4 model{1.f};
        const AssetMesh* asset = nullptr; // drawn instead of the shape
    };
    int parts_of(const engine::MeshRenderer& r, Part out[3]);
    void batch_mesh(const Mesh& mesh, const glm::mat4& model, const glm::vec3& color);
    Mesh shape_cpu_[2][shape_count];
    GpuMesh shape_gpu_[shape_count];
    GpuMesh meshes_batch_;
    std::vector<MeshVertex> mesh_vertices_;
    std::vector<std::uint32_t> mesh_indices_;
    std::size_t batch_vertex_capacity_ = 0, batch_index_capacity_ = 0;
    int view_height_ = 720;
    Mesh scenery_cpu_[2][5];            // one of each kind, near and far, placed per instance
    SceneLook look_;                    // the scene's light, sky and colours
    Palette palette_;                   // the colours terrain and scenery were built in
    void build_scenery_meshes();
    GpuMesh merged_;                    // the instances in view this frame
    std::vector<MeshVertex> merged_vertices_;
    std::vector<std::uint32_t> merged_indices_;
    unsigned canvas_vao_ = 0, canvas_vbo_ = 0, white_ = 0;
    unsigned bound_texture_ = 0;
    std::vector<Vertex> batch_;
    std::vector<unsigned> codepoints_;
    std::vector<Line> lines_;
    std::unique_ptr<TextAtlas> atlas_;
    struct SpriteTexture {
        std::weak_ptr<const engine::Sprite> sprite; // an address reused by another picture is not it
        unsigned texture = 0;
        // Where a picture with large clear parts (a ring) has anything to show, as uv boxes
        // (u0, v0, u1, v1) in bands up the picture; empty when it is mostly solid.
        std::vector<glm::vec4> spans;
    };
    const SpriteTexture& sprite_entry(const std::shared_ptr<const engine::Sprite>& sprite);
    // A picture over [min, max]: in one quad, or only where it shows when that spares
    // the rasteriser a large clear area.
    void add_picture(glm::vec2 min, glm::vec2 max, const SpriteTexture& entry, const glm::vec4& color);
    std::unordered_map<const engine::Sprite*, SpriteTexture> sprites_;
    // Mesh assets, uploaded the first time one is drawn; the batch places their vertices.
    struct AssetMesh {
        std::weak_ptr<const engine::MeshAsset> asset; // as for pictures: an address may be reused
        GpuMesh gpu;
        Mesh cpu;
        glm::vec3 center{0.f}, extents{0.f}; // its box, for when it is a few pixels across
        glm::vec3 mean_color{1.f};
    };
    const AssetMesh& asset_mesh(const std::shared_ptr<const engine::MeshAsset>& asset);
    std::size_t mesh_renderers_seen_ = std::size_t(-1);
    std::unordered_map<const engine::MeshAsset*, AssetMesh> asset_meshes_;

    // The terrain and scenery last uploaded, and what they were made from.
    GpuMesh terrain_;
    std::vector<TerrainChunk> terrain_chunks_;
    std::vector<int> chunk_counts_;
    std::vector<const void*> chunk_offsets_;
    struct ChunkInView {
        float near; // along the ground
        std::uint32_t chunk;
        std::uint8_t lod;
        std::uint16_t tiles_drawn; // a bit per tile
    };
    struct TileInView {
        float near; // along the ground, as the skyline orders them
        std::uint32_t chunk; // in chunk_order_
        std::uint8_t tile;
        bool drawn; // not hidden behind nearer ground
    };
    std::vector<ChunkInView> chunk_order_;
    std::vector<TileInView> tile_order_;
    int chunk_rows_ = 0, chunk_columns_ = 0;
    std::vector<int> chunk_at_;           // by row and column; -1 where the field has none
    std::vector<std::int8_t> chunk_lod_;  // the level each chunk is drawn at this frame, or -1
    Skyline skyline_;           // the terrain's, settled for the sky
    bool skyline_usable_ = false;
    std::vector<int> sky_firsts_, sky_counts_; // the sky's cells drawn, in runs along its rows
    const engine::TerrainCollider* terrain_source_ = nullptr;
    std::uint32_t terrain_revision_ = 0;
    const float* terrain_data_ = nullptr;
    const engine::Scenery* scenery_source_ = nullptr;
    std::uint32_t scenery_revision_ = 0;
    std::vector<float> visible_[5]; // this frame's instances in view, per kind


    engine::GameObject* scope_sign_ = nullptr;
    const engine::Transform* view_transform_ = nullptr; // its children are hidden
    glm::mat4 view_projection_{1.f};
    glm::vec3 eye_{0.f};
    float projection_scale_ = 1.7f; // 1 / tan(half the vertical field of view)
    int uniform_model_ = -1, uniform_normal_ = -1, uniform_color_ = -1,
        uniform_emission_ = -1;
    FrameReport report_;

    // Blob shadows: the mesh renderers that cast them grouped by the ancestor they stand
    // round (an animal's parts give one shadow), then an ellipse each on the ground.
    struct Caster {
        const engine::Transform* key = nullptr;
        glm::vec2 origin{0.f}, right{1.f, 0.f}, forward{0.f, 1.f}; // the group's frame on the ground
        glm::vec2 lo{0.f}, hi{0.f};                               // its footprint in that frame
        float bottom = 0.f, top = 0.f;                            // world heights
    };
    struct ShadowVertex {
        glm::vec3 position;
        float darkness;
    };
    void collect_casters(engine::World& world);
    // An ellipse round `centre`: `shape` takes the unit circle to its rim.
    void add_shadow(glm::vec2 centre, const glm::mat2& shape, float darkness);
    float ground_at(float x, float z) const;
    std::vector<Caster> casters_;
    std::vector<ShadowVertex> shadow_vertices_;
    unsigned shadow_program_ = 0, shadow_vao_ = 0, shadow_vbo_ = 0, shadow_ebo_ = 0;
    const engine::TerrainCollider* ground_ = nullptr;   // this frame's, under the shadows
    const engine::Scenery* frame_scenery_ = nullptr;    // this frame's
    int shadow_eye_ = -1, shadow_view_projection_ = -1, shadow_fog_ = -1;

    // The paths of bullets in flight, drawn as a trace while time runs slow.
    static constexpr int max_traces = 8, trace_points = 64;
    struct Trace {
        const engine::GameObject* bullet = nullptr;
        int count = 0;
        glm::vec3 points[trace_points];
        glm::vec3 head{0.f}; // where the bullet is now, between the kept points
        bool seen = false;
    };
    void follow_bullets(engine::World& world);
    void draw_traces(engine::World& world);
    Trace traces_[max_traces];
    std::vector<MeshVertex> trace_vertices_;
    unsigned trace_vao_ = 0, trace_vbo_ = 0;

    // Effects: every live one placed into one buffer of fixed size each frame; past its room
    // the rest wait for a later frame.
    struct EffectVertex {
        glm::vec3 position;
        glm::vec4 color;
    };
    static constexpr int max_effect_vertices = 64 * 1024;
    // A disc round `centre` spanned by `a` and `b` (its two radii), its centre `inner`, its rim
    // `outer`.
    void add_disc(const glm::vec3& centre, const glm::vec3& a, const glm::vec3& b, const glm::vec4& inner,
                  const glm::vec4& outer, int segments);
    // The least size in metres that shows as `pixels` at `where`.
    float at_least_pixels(const glm::vec3& where, float pixels) const;
    std::vector<EffectVertex> effect_vertices_;
    unsigned effect_program_ = 0, effect_vao_ = 0, effect_vbo_ = 0;
    int effect_view_projection_ = -1, effect_eye_ = -1, effect_fog_color_ = -1, effect_fog_density_ = -1;
    glm::vec3 view_right_{1, 0, 0}, view_up_{0, 1, 0};
};

} // namespace frontend
