#include "frontend/canvas_pass.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>

#include <epoxy/gl.h>

#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/mesh_view.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "frontend/shaders.hpp"
#include "frontend/text_atlas.hpp"

namespace frontend {

using namespace passes;

namespace {

constexpr float tau = 6.2831853f;

} // namespace

CanvasPass::CanvasPass(const std::string& font_file, const SceneProgram& scene, MeshStore& store)
    : scene_(scene), store_(store), program_(make_program(canvas_vertex_shader, canvas_fragment_shader)) {
    screen_ = glGetUniformLocation(program_, "u_screen");
    atlas_uniform_ = glGetUniformLocation(program_, "u_atlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    batch_.reserve(6 * 16384);
    runs_.reserve(512);
    parts_.reserve(512);
    ordered_.reserve(batch_.capacity());
    codepoints_.reserve(1024);
    lines_.reserve(64);
    laid_vertices_.reserve(6 * 8192);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures keep their pixels from now on, so images can be drawn with them.
    engine::Resources::get().set_keep_pixels(true);

    if (std::filesystem::exists(font_file)) atlas_ = std::make_unique<TextAtlas>(font_file);
    if (!atlas_ || !atlas_->ok()) {
        atlas_.reset();
        engine::log::warning("no font at " + font_file + ": texts are not drawn (install fonts-dejavu-core)");
    }
}

CanvasPass::~CanvasPass() {
    atlas_.reset();
    glDeleteTextures(1, &white_);
    for (auto& [key, s] : sprites_)
        if (s.own) glDeleteTextures(1, &s.place.texture);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void CanvasPass::warm_up() const {
    // Blended over the window without the depth test, with each kind of texture it samples:
    // the white texel, pictures (on the page or on their own) and the glyph atlases.
    Vertex speck[3];
    for (int i = 0; i < 3; ++i) speck[i] = {(warm_up_corner[i] + 1.f) * 0.5f * 1280.f, {0.5f, 0.5f}, {1, 1, 1, 1}};
    glUseProgram(program_);
    glUniform2f(screen_, 1280.f, 1280.f);
    glUniform1i(atlas_uniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof speck, speck, GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Pictures are RGBA; glyph atlases one channel read as white with its coverage as alpha.
    unsigned textures[2] = {};
    glGenTextures(2, textures);
    const unsigned char texels[4 * 4] = {};
    const GLint coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        if (i == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    for (unsigned texture : {white_, page_.texture(), textures[0], textures[1]}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDeleteTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void CanvasPass::draw_scope(engine::GameObject& sign, const FrameView& view) {
    const int width = view.width, height = view.height;
    // Geometry rather than a per-pixel shader: the dark ring, its soft inner edge and the
    // reticle are a few hundred triangles in the canvas batch, so the rasteriser only fills.
    glm::vec3 rgb{0.f};
    if (auto* image = sign.get_component<engine::Image>(); image && image->enabled()) rgb = glm::vec3(image->color().vec());
    const glm::vec2 c{float(width) * 0.5f, float(height) * 0.5f};
    const float r = scope_radius(width, height);
    // The world was drawn only in the square round the circle (renderer.cpp).
    const float half = float(int(r) + 3);
    constexpr int segments = 96; // a multiple of 8: the square's corners fall between segments
    const glm::vec2 uv{0.5f, 0.5f};
    auto ring = [&](float inner, float outer, float a_inner, float a_outer) {
        for (int i = 0; i < segments; ++i) {
            const float a0 = 6.2831853f * float(i) / segments, a1 = 6.2831853f * float(i + 1) / segments;
            const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            const glm::vec4 ci{rgb, a_inner}, co{rgb, a_outer};
            const Vertex p0{c + d0 * inner, uv, ci}, p1{c + d1 * inner, uv, ci}, q0{c + d0 * outer, uv, co},
                q1{c + d1 * outer, uv, co};
            batch_.insert(batch_.end(), {p0, q0, q1, p0, q1, p1});
        }
    };
    ring(r * 0.8f, r - 2.f, 0.f, 0.55f); // the lens darkens towards its rim
    ring(r - 2.f, r + 2.f, 0.55f, 1.f);
    // Solid from the ring out to the square's sides, and not past them: the rasteriser fills
    // what it covers, and outside the square the clear has painted the same colour.
    for (int i = 0; i < segments; ++i) {
        const float a0 = 6.2831853f * float(i) / segments, a1 = 6.2831853f * float(i + 1) / segments;
        const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        const glm::vec4 solid{rgb, 1.f};
        auto side = [&](glm::vec2 d) { return c + d * (half / std::max(std::abs(d.x), std::abs(d.y))); };
        const Vertex p0{c + d0 * (r + 2.f), uv, solid}, p1{c + d1 * (r + 2.f), uv, solid}, q0{side(d0), uv, solid},
            q1{side(d1), uv, solid};
        batch_.insert(batch_.end(), {p0, q0, q1, p0, q1, p1});
    }
    // Cross-hair: thin lines across, thick posts towards the rim, and range dots.
    const glm::vec4 ink{0.f, 0.f, 0.f, 0.95f};
    add_rect({c.x - r, c.y - 0.75f}, {c.x + r, c.y + 0.75f}, uv, uv, ink);
    add_rect({c.x - 0.75f, c.y - r}, {c.x + 0.75f, c.y + r}, uv, uv, ink);
    add_rect({c.x - r, c.y - 2.5f}, {c.x - 0.6f * r, c.y + 2.5f}, uv, uv, ink);
    add_rect({c.x + 0.6f * r, c.y - 2.5f}, {c.x + r, c.y + 2.5f}, uv, uv, ink);
    add_rect({c.x - 3.f, c.y - r}, {c.x + 3.f, c.y - 0.12f * r}, uv, uv, ink);
    for (int i = 1; i <= 4; ++i) {
        const float k = float(i) * r * 0.1f;
        for (const glm::vec2 d : {glm::vec2(k, 0), glm::vec2(-k, 0), glm::vec2(0, k)})
            add_rect(c + d - 2.5f, c + d + 2.5f, uv, uv, ink);
    }
    view.report->scope = true;
}

void CanvasPass::draw(engine::World& world, const FrameView& view) {
    const int width = view.width, height = view.height;
    // The canvas lays out for the window's size, as the UI system hit-tests it.
    const glm::vec2 screen{float(width), float(height)};
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screen_, screen.x, screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    report_ = view.report;
    bound_ = plain();
    drawn_texture_ = 0;
    run_from_ = 0;
    if (view.scope_sign) {
        draw_scope(*view.scope_sign, view);
        draw_scope_flash(world, view);
    }
    seconds_ = world.time().real_time();
    // Drawing changes nothing in the hierarchy, so the roots are walked in place.
    const std::vector<engine::Transform*>& roots = world.root_transforms();
    // Glyphs for every text there is, baked when objects come (a scene, an advert's overlay)
    // rather than in the frame a text first shows.
    if (atlas_ && roots.size() != text_roots_seen_) {
        text_roots_seen_ = roots.size();
        for (const engine::Transform* root : roots) bake_text_sizes(*root);
    }
    const engine::Rect whole{0.f, 0.f, float(width), float(height)};
    for (std::size_t i = 0; i < roots.size(); ++i) visit(*roots[i], 1.f, whole, view);
    // The immediate-mode overlay last (the look pad's knob), its rectangles measured from the top.
    if (auto* gui = world.find_system<engine::Gui>())
        for (const engine::Gui::Quad& q : gui->quads()) {
            const glm::vec2 min{q.rect.x, screen.y - q.rect.y - q.rect.height};
            const glm::vec2 max = min + glm::vec2(q.rect.width, q.rect.height);
            if (q.sprite && !q.sprite->rgba.empty()) {
                const SpriteTexture& entry = sprite_entry(q.sprite);
                use_picture(entry.place);
                add_picture(min, max, entry, q.color.vec());
            } else {
                use_picture(plain());
                add_rect(min, max, {0, 0}, {1, 1}, q.color.vec());
            }
        }
    flush();
    glBindVertexArray(0);
}

namespace {

// The nine parts of a sliced picture over a rectangle: grid lines across (x, u) and up (y, v).
// The corners keep their size in canvas pixels, one to a picture pixel; a rectangle too small
// for two borders shrinks them in proportion. Edges stretch along their length, the centre
// both ways. The rectangle is put on whole pixels so the corners stay crisp.
struct NineSlices {
    float x[4], y[4], u[4], v[4];
};

NineSlices nine_slices(glm::vec2 min, glm::vec2 max, const engine::Sprite& sprite) {
    const engine::SpriteBorder& b = sprite.border;
    min = glm::round(min);
    max = glm::max(glm::round(max), min);
    const auto along = [](float from, float to, float first, float last, float size, float* pos, float* tex) {
        const float room = to - from;
        const float fit = first + last > room ? room / (first + last) : 1.f;
        pos[0] = from;
        pos[1] = from + first * fit;
        pos[2] = to - last * fit;
        pos[3] = to;
        tex[0] = 0.f;
        tex[1] = first / size;
        tex[2] = 1.f - last / size;
        tex[3] = 1.f;
    };
    NineSlices n;
    along(min.x, max.x, float(b.left), float(b.right), float(sprite.width), n.x, n.u);
    // The texture's rows run from the picture's bottom, as the canvas's y does.
    along(min.y, max.y, float(b.bottom), float(b.top), float(sprite.height), n.y, n.v);
    return n;
}

} // namespace

void CanvasPass::visit(engine::Transform& t, float alpha, const engine::Rect& parent_rect, const FrameView& view) {
    engine::GameObject& o = t.game_object();
    if (!o.active_self() || o.pending_destroy()) return;
    if (auto* group = o.get_component<engine::CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
    // Each element's rectangle from its parent's, handed down: children of anything else
    // stand in the whole window.
    engine::Rect r{0.f, 0.f, float(view.width), float(view.height)};
    if (auto* rect_t = dynamic_cast<engine::RectTransform*>(&t)) {
        r = rect_t->rect_in(parent_rect);
        auto* image = o.get_component<engine::Image>();
        // The scope sign's own picture is the scope drawn above.
        if (image && image->is_active_and_enabled() && &o != view.scope_sign) {
            glm::vec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
            glm::vec2 uv_min{0, 0}, uv_max{1, 1};
            if (image->type_ == engine::ImageType::filled) {
                const float f = image->fill_amount();
                if (image->fill_method_ == engine::FillMethod::horizontal) {
                    max.x = min.x + r.width * f;
                    uv_max.x = f;
                } else if (image->fill_method_ == engine::FillMethod::vertical) {
                    max.y = min.y + r.height * f;
                    uv_max.y = f;
                }
            }
            glm::vec4 c = image->color().vec();
            c.a *= alpha;
            if (c.a > 0 && max.x > min.x && max.y > min.y) {
                const auto& sprite = image->sprite();
                const bool drawn = sprite && !sprite->rgba.empty();
                const SpriteTexture* entry = drawn ? &sprite_entry(sprite) : nullptr;
                use_picture(entry ? entry->place : plain());
                if (image->type_ == engine::ImageType::sliced && drawn && !sprite->border.empty()) {
                    const NineSlices n = nine_slices(min, max, *sprite);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 3; ++i)
                            if (n.x[i + 1] > n.x[i] && n.y[j + 1] > n.y[j])
                                add_rect({n.x[i], n.y[j]}, {n.x[i + 1], n.y[j + 1]}, {n.u[i], n.v[j]},
                                         {n.u[i + 1], n.v[j + 1]}, c);
                } else if (const float turn = rect_t->local_euler_angles().z; std::abs(turn) > 0.01f) {
                    // Turned about its pivot (an arrow, a view cone), counter-clockwise.
                    const glm::vec2 pivot = min + (max - min) * rect_t->pivot;
                    const float a = glm::radians(turn), cs = std::cos(a), sn = std::sin(a);
                    const auto at = [&](float x, float y) {
                        const glm::vec2 d = glm::vec2(x, y) - pivot;
                        return pivot + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
                    };
                    const Vertex v00{at(min.x, min.y), uv_min, c}, v10{at(max.x, min.y), {uv_max.x, uv_min.y}, c},
                        v11{at(max.x, max.y), uv_max, c}, v01{at(min.x, max.y), {uv_min.x, uv_max.y}, c};
                    batch_.insert(batch_.end(), {v00, v10, v11, v00, v11, v01});
                } else if (drawn && image->type_ == engine::ImageType::simple) {
                    add_picture(min, max, *entry, c);
                } else {
                    add_rect(min, max, uv_min, uv_max, c);
                }
            }
        }
        add_text(t, r, alpha);
        if (auto* mesh_view = o.get_component<engine::MeshView>(); mesh_view && mesh_view->is_active_and_enabled())
            draw_mesh_view(*mesh_view, r, view);
    }
    const std::vector<engine::Transform*>& children = t.children();
    for (std::size_t i = 0; i < children.size(); ++i) visit(*children[i], alpha, r, view);
}

namespace {

// The parts of a picture that show, band by band: a ring drawn as one quad fills its whole
// square, most of it clear, and filling costs the software rasteriser per pixel.
std::vector<glm::vec4> shown_spans(const engine::Sprite& sprite) {
    std::vector<glm::vec4> spans;
    const int w = sprite.width, h = sprite.height;
    if (w < 32 || h < 32) return spans;
    const int bands = std::min(h / 4, 24);
    const int gap = std::max(w / 32, 2); // clear runs narrower than this are drawn over
    std::vector<bool> shows(std::size_t(w), false);
    std::size_t area = 0;
    for (int b = 0; b < bands; ++b) {
        const int r0 = b * h / bands, r1 = (b + 1) * h / bands; // rows, top first
        std::fill(shows.begin(), shows.end(), false);
        for (int r = r0; r < r1; ++r)
            for (int c = 0; c < w; ++c)
                if (sprite.rgba[(std::size_t(r) * std::size_t(w) + std::size_t(c)) * 4 + 3] > 0) shows[std::size_t(c)] = true;
        // The texture's rows run from the picture's bottom.
        const float v0 = 1.f - float(r1) / float(h), v1 = 1.f - float(r0) / float(h);
        for (int c = 0; c < w;) {
            if (!shows[std::size_t(c)]) {
                ++c;
                continue;
            }
            int end = c;
            for (int k = c; k < w && k - end <= gap; ++k)
                if (shows[std::size_t(k)]) end = k + 1;
            // A pixel more each side, for the filtering at the edge.
            const int a = std::max(c - 1, 0), z = std::min(end + 1, w);
            spans.push_back({float(a) / float(w), v0, float(z) / float(w), v1});
            area += std::size_t(z - a) * std::size_t(r1 - r0);
            c = end;
        }
    }
    // Mostly solid pictures are one quad.
    if (area * 10 > std::size_t(w) * std::size_t(h) * 7) spans.clear();
    return spans;
}

} // namespace

void CanvasPass::add_picture(glm::vec2 min, glm::vec2 max, const SpriteTexture& entry, const glm::vec4& color) {
    constexpr float worth_it = 96.f * 96.f; // on screen, below which one quad is as cheap
    if (entry.spans.empty() || (max.x - min.x) * (max.y - min.y) < worth_it) {
        add_rect(min, max, {0, 0}, {1, 1}, color);
        return;
    }
    const glm::vec2 size = max - min;
    for (const glm::vec4& s : entry.spans)
        add_rect(min + glm::vec2(s.x, s.y) * size, min + glm::vec2(s.z, s.w) * size, {s.x, s.y}, {s.z, s.w}, color);
}

const CanvasPass::SpriteTexture& CanvasPass::sprite_entry(const std::shared_ptr<const engine::Sprite>& sprite) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && it->second.sprite.lock() == sprite) return it->second;
    if (it != sprites_.end()) {
        if (it->second.own) glDeleteTextures(1, &it->second.place.texture);
        sprites_.erase(it);
    }
    // Pictures are stored top row first; the canvas counts y from the bottom.
    std::vector<unsigned char> flipped(sprite->rgba.size());
    const std::size_t row = std::size_t(sprite->width) * 4;
    for (int y = 0; y < sprite->height; ++y)
        std::copy_n(sprite->rgba.data() + std::size_t(sprite->height - 1 - y) * row, row, flipped.data() + std::size_t(y) * row);
    std::optional<SpritePage::Place> place = page_.place(sprite->width, sprite->height, flipped.data());
    if (!place && sprite->width <= SpritePage::largest && sprite->height <= SpritePage::largest) {
        // A full page starts again, once what was batched from it is drawn; the pictures
        // still shown come back to it as they are drawn.
        flush();
        for (auto i = sprites_.begin(); i != sprites_.end();) i = i->second.own ? std::next(i) : sprites_.erase(i);
        page_.clear();
        place = page_.place(sprite->width, sprite->height, flipped.data());
    }
    bool own = false;
    if (!place) {
        own = true;
        unsigned texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        place = SpritePage::Place{texture, {0.f, 0.f}, {1.f, 1.f}};
    }
    SpriteTexture& entry = sprites_[sprite.get()];
    entry = SpriteTexture{sprite, *place, own, shown_spans(*sprite)};
    // The texture bound for the runs drawn is now the one written to.
    drawn_texture_ = place->texture;
    return entry;
}

void CanvasPass::add_rect(glm::vec2 min, glm::vec2 max, glm::vec2 uv_min, glm::vec2 uv_max, const glm::vec4& color) {
    batch_.insert(batch_.end(), {Vertex{min, uv_min, color}, Vertex{{max.x, min.y}, {uv_max.x, uv_min.y}, color},
                                 Vertex{max, uv_max, color}, Vertex{min, uv_min, color}, Vertex{max, uv_max, color},
                                 Vertex{{min.x, max.y}, {uv_min.x, uv_max.y}, color}});
}

void CanvasPass::bake_text_sizes(const engine::Transform& t) {
    if (auto* text = t.game_object().get_component<engine::Text>()) atlas_->size(text->font_size());
    for (const engine::Transform* child : t.children()) bake_text_sizes(*child);
}

namespace {

// FNV-1a over what a text's layout depends on.
struct Fingerprint {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

} // namespace

std::uint64_t CanvasPass::layout_key(std::string_view text, const engine::Rect& r, const glm::vec4& color, int size, int alignment) {
    Fingerprint f;
    f.add(text.data(), text.size());
    const float numbers[] = {r.x, r.y, r.width, r.height, color.r, color.g, color.b, color.a};
    f.add(numbers, sizeof numbers);
    const int ints[] = {size, alignment, int(text.size())};
    f.add(ints, sizeof ints);
    return f.h;
}

CanvasPass::LaidText& CanvasPass::laid_text(const engine::Text* text) {
    // Open addressing by the text's address, a quarter of the slots kept free.
    std::size_t i = (reinterpret_cast<std::uintptr_t>(text) >> 4) * 0x9E3779B97F4A7C15ull >> 40;
    for (;; ++i) {
        LaidText& slot = laid_[i % laid_slots];
        if (slot.text == text) return slot;
        if (!slot.text) {
            if (laid_used_ * 4 >= laid_slots * 3) {
                forget_laid_texts();
                return laid_text(text);
            }
            ++laid_used_;
            slot.text = text;
            slot.key = 0; // nothing laid yet
            return slot;
        }
    }
}

void CanvasPass::forget_laid_texts() {
    laid_.fill(LaidText{});
    laid_used_ = 0;
    laid_vertices_.clear();
}

void CanvasPass::add_text(const engine::Transform& t, const engine::Rect& r, float alpha) {
    if (!atlas_) return;
    auto* text = t.game_object().get_component<engine::Text>();
    if (!text || !text->is_active_and_enabled() || text->text().empty()) return;
    glm::vec4 color = text->color().vec();
    color.a *= alpha;
    if (color.a <= 0) return;

    const TextAtlas::Size& s = atlas_->size(text->font_size());
    // Laid out as it was last frame, its glyphs are as they were.
    const std::uint64_t key = layout_key(text->text(), r, color, text->font_size(), int(text->alignment()));
    LaidText& laid = laid_text(text);
    use_picture({s.texture, {0.f, 0.f}, {1.f, 1.f}});
    if (laid.text == text && laid.key == key) {
        batch_.insert(batch_.end(), laid_vertices_.begin() + std::ptrdiff_t(laid.first),
                      laid_vertices_.begin() + std::ptrdiff_t(laid.first + laid.count));
        return;
    }
    const std::size_t laid_from = batch_.size();
    decode_utf8(text->text(), codepoints_);
    const std::vector<unsigned>& cps = codepoints_;

    // Lines broken at newlines and wrapped at spaces to fit the rectangle.
    lines_.clear();
    std::size_t begin = 0, last_space = std::size_t(-1);
    float width = 0, width_at_space = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            last_space = std::size_t(-1);
            continue;
        }
        if (cps[i] == ' ') {
            last_space = i;
            width_at_space = width;
        }
        width += atlas_->advance(s, cps[i]);
        if (width > r.width && last_space != std::size_t(-1) && last_space > begin) {
            lines_.push_back({begin, last_space, width_at_space});
            begin = last_space + 1;
            width = 0;
            for (std::size_t k = begin; k <= i; ++k) width += atlas_->advance(s, cps[k]);
            last_space = std::size_t(-1);
        }
    }
    lines_.push_back({begin, cps.size(), width});

    const int anchor = int(text->alignment());
    const int row = anchor / 3, column = anchor % 3;
    const float block = s.line_height * float(lines_.size());
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) / 2 : r.y + block;

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - line.width) / 2 : r.x + r.width - line.width;
        glm::vec2 pen{x, top - s.ascent - s.line_height * float(i)};
        for (std::size_t k = line.begin; k < line.end; ++k) {
            GlyphQuad q;
            if (!atlas_->glyph(s, cps[k], pen, q)) continue;
            // The glyph's top row is uv_min.y.
            batch_.insert(batch_.end(), {Vertex{q.min, {q.uv_min.x, q.uv_max.y}, color},
                                         Vertex{{q.max.x, q.min.y}, q.uv_max, color},
                                         Vertex{q.max, {q.uv_max.x, q.uv_min.y}, color},
                                         Vertex{q.min, {q.uv_min.x, q.uv_max.y}, color},
                                         Vertex{q.max, {q.uv_max.x, q.uv_min.y}, color},
                                         Vertex{{q.min.x, q.max.y}, q.uv_min, color}});
        }
    }
    // Kept for the frames that follow while there is room; when there is none, every text is
    // laid out afresh once.
    const std::size_t count = batch_.size() - laid_from;
    if (laid_vertices_.size() + count > laid_vertices_.capacity()) forget_laid_texts();
    if (laid_vertices_.size() + count > laid_vertices_.capacity()) return;
    LaidText& slot = laid_text(text);
    slot = {text, key, std::uint32_t(laid_vertices_.size()), std::uint32_t(count)};
    laid_vertices_.insert(laid_vertices_.end(), batch_.begin() + std::ptrdiff_t(laid_from), batch_.end());
}

void CanvasPass::use_picture(const SpritePage::Place& place) {
    if (place.texture == bound_.texture && place.uv0 == bound_.uv0 && place.uv1 == bound_.uv1) return;
    // What is batched so far is one run with the texture before; a batch near its room is
    // drawn now, so it never grows.
    if (batch_.size() * 2 > batch_.capacity() || runs_.size() == runs_.capacity() || parts_.size() == parts_.capacity()) flush();
    close_run();
    bound_ = place;
}

void CanvasPass::close_run() {
    if (batch_.size() == run_from_) return;
    glm::vec2 lo{1e30f}, hi{-1e30f};
    // The part's uv, over its picture, to where the picture lies in its texture.
    const bool placed = bound_.uv0 != glm::vec2(0.f) || bound_.uv1 != glm::vec2(1.f);
    for (std::size_t i = run_from_; i < batch_.size(); ++i) {
        lo = glm::min(lo, batch_[i].position);
        hi = glm::max(hi, batch_[i].position);
        if (placed) batch_[i].uv = bound_.at(batch_[i].uv);
    }
    // Boxes that only touch share no pixel: the rasteriser gives an edge's pixels to one side.
    const auto overlaps = [&](glm::vec2 a, glm::vec2 b) { return lo.x < b.x && a.x < hi.x && lo.y < b.y && a.y < hi.y; };
    const auto covers = [&](std::size_t run) {
        if (!overlaps(runs_[run].lo, runs_[run].hi)) return false;
        for (std::uint32_t k = runs_[run].last_part; k != no_part; k = parts_[k].before)
            if (overlaps(parts_[k].lo, parts_[k].hi)) return true;
        return false;
    };
    std::size_t into = runs_.size();
    for (std::size_t i = runs_.size(); i-- > 0;) {
        if (runs_[i].texture == bound_.texture) {
            into = i;
            break;
        }
        if (covers(i)) break;
    }
    const auto count = std::uint32_t(batch_.size() - run_from_);
    if (into == runs_.size()) {
        runs_.push_back({bound_.texture, lo, hi, 0, 0, no_part});
    } else {
        runs_[into].lo = glm::min(runs_[into].lo, lo);
        runs_[into].hi = glm::max(runs_[into].hi, hi);
    }
    runs_[into].count += int(count);
    parts_.push_back({std::uint32_t(into), std::uint32_t(run_from_), count, lo, hi, runs_[into].last_part});
    runs_[into].last_part = std::uint32_t(parts_.size() - 1);
    run_from_ = batch_.size();
}

void CanvasPass::flush() {
    close_run();
    // One upload for every run: the software driver's cost per upload is not small.
    if (!runs_.empty()) {
        int at = 0;
        for (Run& run : runs_) {
            run.first = at;
            at += run.count;
        }
        // Parts in the order of their runs are where they were batched.
        bool moved = false;
        for (std::size_t i = 1; i < parts_.size() && !moved; ++i) moved = parts_[i].run < parts_[i - 1].run;
        const Vertex* upload = batch_.data();
        if (moved) {
            ordered_.resize(batch_.size());
            for (Run& run : runs_) run.count = 0;
            for (const Part& part : parts_) {
                Run& run = runs_[part.run];
                std::copy_n(batch_.begin() + std::ptrdiff_t(part.first), part.count, ordered_.begin() + run.first + run.count);
                run.count += int(part.count);
            }
            upload = ordered_.data();
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), upload, GL_STREAM_DRAW);
        for (const Run& run : runs_) {
            if (run.texture != drawn_texture_) {
                glBindTexture(GL_TEXTURE_2D, run.texture);
                drawn_texture_ = run.texture;
            }
            glDrawArrays(GL_TRIANGLES, run.first, run.count);
            if (report_) ++report_->canvas_draws;
        }
    }
    batch_.clear();
    runs_.clear();
    parts_.clear();
    run_from_ = 0;
}

void CanvasPass::draw_scope_flash(engine::World& world, const FrameView& view) {
    const int width = view.width, height = view.height;
    // The shot's flash seen through the scope: a warm glow rising from the bottom of the lens.
    if (!view.view_transform) return;
    for (const engine::Effect* e : engine::Effect::live()) {
        if (e->kind != engine::EffectKind::flash || !in_world(*e, world) || e->over()) continue;
        if (!e->transform().is_child_of(*view.view_transform)) continue;
        const glm::vec4 c = e->color.vec();
        const float r = scope_radius(width, height);
        const glm::vec2 centre{float(width) * 0.5f, float(height) * 0.5f - 0.75f * r};
        constexpr int segments = 32;
        const glm::vec2 uv{0.5f, 0.5f};
        const glm::vec4 inner{glm::vec3(c), 0.75f * c.a}, outer{glm::vec3(c), 0.f};
        for (int i = 0; i < segments; ++i) {
            const float a0 = tau * float(i) / segments, a1 = tau * float(i + 1) / segments;
            batch_.insert(batch_.end(), {Vertex{centre, uv, inner},
                                         Vertex{centre + glm::vec2(std::cos(a0), std::sin(a0)) * r * 1.1f, uv, outer},
                                         Vertex{centre + glm::vec2(std::cos(a1), std::sin(a1)) * r * 1.1f, uv, outer}});
        }
        view.report->scope_flash = true;
        ++view.report->effects;
        return;
    }
}

} // namespace frontend
