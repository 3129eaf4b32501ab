#pragma once
// The canvas over the whole window, laid out for its size as the UI system hit-tests it:
// images with their pictures, colours and alpha, texts, meshes on turntables (the shop's
// guns), the immediate-mode overlay; and under them, while the scope is shown, the scope's
// dark surround and reticle and the flash of a shot seen through it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/mesh_store.hpp"
#include "frontend/render_passes.hpp"
#include "frontend/scene_program.hpp"
#include "frontend/sprite_page.hpp"

namespace engine {
class MeshView;
struct Rect;
struct Sprite;
class Text;
} // namespace engine

namespace frontend {

class TextAtlas;

class CanvasPass {
public:
    // A missing font file leaves texts out, with one warning.
    CanvasPass(const std::string& font_file, const SceneProgram& scene, MeshStore& store);
    ~CanvasPass();
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;

    void draw(engine::World& world, const passes::FrameView& view);
    void warm_up() const;

private:
    struct Vertex {
        glm::vec2 position, uv;
        glm::vec4 color;
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };
    struct SpriteTexture {
        std::weak_ptr<const engine::Sprite> sprite; // an address reused by another picture is not it
        SpritePage::Place place;
        bool own = false; // a texture of its own rather than a place on the page
        // Where a picture with large clear parts (a ring) has anything to show, as uv boxes
        // (u0, v0, u1, v1) in bands up the picture; empty when it is mostly solid.
        std::vector<glm::vec4> spans;
    };

    void draw_scope(engine::GameObject& sign, const passes::FrameView& view);
    void draw_scope_flash(engine::World& world, const passes::FrameView& view);
    // A mesh on its turntable over [r] of the canvas (mesh_view_pass.cpp).
    void draw_mesh_view(const engine::MeshView& mesh_view, const engine::Rect& r, const passes::FrameView& view);
    void visit(engine::Transform& t, float alpha, const engine::Rect& parent_rect, const passes::FrameView& view);
    void add_rect(glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, const glm::vec4& color);
    void add_text(const engine::Transform& t, const engine::Rect& r, float alpha);
    // Bakes the glyphs of every text at and under `t`, shown or not, in their sizes.
    void bake_text_sizes(const engine::Transform& t);
    const SpriteTexture& sprite_entry(const std::shared_ptr<const engine::Sprite>& sprite);
    // A picture over [min, max]: in one quad, or only where it shows when that spares
    // the rasteriser a large clear area.
    void add_picture(glm::vec2 min, glm::vec2 max, const SpriteTexture& entry, const glm::vec4& color);
    // The glyphs of a text as last laid out, kept while its words, rectangle, colour, size
    // and alignment stay as they were: most texts do from frame to frame.
    struct LaidText {
        const engine::Text* text = nullptr;
        std::uint64_t key = 0;
        std::uint32_t first = 0, count = 0; // in laid_vertices_
    };
    static std::uint64_t layout_key(std::string_view text, const engine::Rect& r, const glm::vec4& color, int size, int alignment);
    // The slot of `text`, made empty when it had none.
    LaidText& laid_text(const engine::Text* text);
    void forget_laid_texts();
    // Vertices from here on sample the picture at `place`, their uv running over it from 0 to 1.
    void use_picture(const SpritePage::Place& place);
    // Plain colour: the white texel.
    SpritePage::Place plain() const { return {white_, {0.f, 0.f}, {1.f, 1.f}}; }
    // What was batched since the texture last changed joins the latest run with its
    // texture that nothing drawn since overlaps, or starts a run of its own.
    void close_run();
    // Draws what is batched, run by run.
    void flush();

    const SceneProgram& scene_;
    MeshStore& store_;
    // Plain colour samples one white texel: the cheapest fill the rasteriser has, and much
    // of the canvas (the scope's surround, panels) is plain.
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int screen_ = -1, atlas_uniform_ = -1;
    SpritePage page_;
    SpritePage::Place bound_; // of the part being batched
    unsigned drawn_texture_ = 0; // bound in the driver
    // Each texture change costs the software driver a copy of its whole sampling state, so
    // what one texture draws is gathered into as few runs as the drawing order allows: a part
    // moves back past runs it does not overlap, as blending over other pixels cannot tell.
    static constexpr std::uint32_t no_part = ~0u;
    struct Run {
        unsigned texture;
        glm::vec2 lo, hi; // the canvas it covers, as a box
        int first, count; // vertices, in the upload
        std::uint32_t last_part; // its latest in parts_; each part links to the one before
    };
    struct Part {
        std::uint32_t run, first, count; // vertices in batch_
        glm::vec2 lo, hi;
        std::uint32_t before; // the run's part before this one, or no_part
    };
    std::vector<Run> runs_;
    std::vector<Part> parts_; // in the order they were batched
    std::vector<Vertex> ordered_; // batch_ run by run, when parts moved
    std::size_t run_from_ = 0;
    double seconds_ = 0; // real time of the canvas being drawn
    FrameReport* report_ = nullptr; // the frame's being drawn
    std::vector<Vertex> batch_;
    std::vector<unsigned> codepoints_;
    std::vector<Line> lines_;
    std::unique_ptr<TextAtlas> atlas_;
    std::size_t text_roots_seen_ = std::size_t(-1);
    std::unordered_map<const engine::Sprite*, SpriteTexture> sprites_;
    static constexpr std::size_t laid_slots = 512;
    std::array<LaidText, laid_slots> laid_{};
    std::size_t laid_used_ = 0;
    std::vector<Vertex> laid_vertices_; // of a fixed room, so keeping texts allocates nothing
};

} // namespace frontend
