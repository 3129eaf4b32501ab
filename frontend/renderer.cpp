#include "frontend/renderer.hpp"

#include <array>
#include <filesystem>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/shaders.hpp"
#include "frontend/text_atlas.hpp"

namespace frontend {

namespace {

constexpr glm::vec4 sky{0.53f, 0.72f, 0.9f, 1.f};
constexpr glm::vec4 ground{0.32f, 0.55f, 0.24f, 1.f};
constexpr glm::vec4 animal{0.45f, 0.3f, 0.16f, 1.f};
constexpr float ground_half_size = 1000.f;

// A unit cube around the origin: position and normal per vertex, two triangles per face.
std::vector<float> cube_vertices() {
    std::vector<float> v;
    const std::array<glm::vec3, 6> normals{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face.
        const glm::vec3 a = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(n, a);
        const std::array<glm::vec3, 4> c{n * 0.5f - a * 0.5f - b * 0.5f, n * 0.5f + a * 0.5f - b * 0.5f,
                                         n * 0.5f + a * 0.5f + b * 0.5f, n * 0.5f - a * 0.5f + b * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.insert(v.end(), {c[std::size_t(i)].x, c[std::size_t(i)].y, c[std::size_t(i)].z, n.x, n.y, n.z});
        }
    }
    return v;
}

void upload_mesh(unsigned& vao, unsigned& vbo, const std::vector<float>& data) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
}

struct Line {
    std::size_t begin, end; // into the code points
    float width;
};

// Lines of the text, broken at newlines and wrapped at spaces to fit `max_width`.
std::vector<Line> lay_out(const TextAtlas& atlas, const TextAtlas::Size& s, const std::vector<unsigned>& cps,
                          float max_width) {
    std::vector<Line> lines;
    std::size_t begin = 0, last_space = std::size_t(-1);
    float width = 0, width_at_space = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            last_space = std::size_t(-1);
            continue;
        }
        if (cps[i] == ' ') {
            last_space = i;
            width_at_space = width;
        }
        width += atlas.advance(s, cps[i]);
        if (width > max_width && last_space != std::size_t(-1) && last_space > begin) {
            lines.push_back({begin, last_space, width_at_space});
            begin = last_space + 1;
            width = 0;
            for (std::size_t k = begin; k <= i; ++k) width += atlas.advance(s, cps[k]);
            last_space = std::size_t(-1);
        }
    }
    lines.push_back({begin, cps.size(), width});
    return lines;
}

} // namespace

Renderer::Renderer(const std::string& font_file) {
    scene_program_ = make_program(scene_vertex_shader, scene_fragment_shader);
    canvas_program_ = make_program(canvas_vertex_shader, canvas_fragment_shader);

    upload_mesh(cube_vao_, cube_vbo_, cube_vertices());
    const float g = ground_half_size;
    upload_mesh(quad_vao_, quad_vbo_, {-g, 0, -g, 0, 1, 0, -g, 0, g, 0, 1, 0, g, 0, g, 0, 1, 0,
                                       -g, 0, -g, 0, 1, 0, g, 0, g, 0, 1, 0, g, 0, -g, 0, 1, 0});

    glGenVertexArrays(1, &canvas_vao_);
    glGenBuffers(1, &canvas_vbo_);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);

    // Rectangles sample full coverage from a single white texel.
    const unsigned char full = 255;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &full);
    const GLint coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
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

Renderer::~Renderer() {
    atlas_.reset();
    for (const auto& [sprite, entry] : sprites_)
        if (entry.second) glDeleteTextures(1, &entry.second);
    glDeleteTextures(1, &white_);
    const unsigned buffers[] = {cube_vbo_, quad_vbo_, canvas_vbo_};
    const unsigned arrays[] = {cube_vao_, quad_vao_, canvas_vao_};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(3, arrays);
    glDeleteProgram(scene_program_);
    glDeleteProgram(canvas_program_);
}

void Renderer::draw(engine::World& world, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, sky.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene(world, float(width) / float(height));
    draw_canvas(world, width, height);
}

void Renderer::draw_scene(engine::World& world, float aspect) {
    // The scene through the main camera; without one, a default view from eye height.
    glm::mat4 view = glm::lookAtLH(glm::vec3{0, 1.7f, 0}, glm::vec3{0, 1.7f, 1}, glm::vec3{0, 1, 0});
    glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 2000.f);
    if (const engine::Camera* camera = engine::Camera::main()) {
        view = camera->view_matrix();
        projection = camera->projection_matrix(aspect);
    }
    const glm::mat4 view_projection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(scene_program_);
    const GLint mvp = glGetUniformLocation(scene_program_, "u_mvp");
    const GLint model_at = glGetUniformLocation(scene_program_, "u_model");
    const GLint color = glGetUniformLocation(scene_program_, "u_color");
    auto draw_mesh = [&](unsigned vao, int count, const glm::mat4& model, const glm::vec4& c) {
        const glm::mat4 m = view_projection * model;
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(m));
        glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(color, 1, glm::value_ptr(c));
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, count);
    };

    draw_mesh(quad_vao_, 6, glm::mat4(1.f), ground);
    for (engine::Collider* c : world.find_all<engine::Collider>()) {
        if (!c->is_active_and_enabled()) continue;
        if (c->collider_type() != engine::ColliderType::box && c->collider_type() != engine::ColliderType::capsule)
            continue;
        const engine::Bounds b = c->bounds();
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.f), b.center), glm::max(b.size(), glm::vec3(0.01f)));
        draw_mesh(cube_vao_, 36, model, animal);
    }
    glBindVertexArray(0);
}

void Renderer::draw_canvas(engine::World& world, int width, int height) {
    // The canvas lays out for the window's size, as the UI system hit-tests it.
    const glm::vec2 screen{float(width), float(height)};
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(canvas_program_);
    glUniform2f(glGetUniformLocation(canvas_program_, "u_screen"), screen.x, screen.y);
    glUniform1i(glGetUniformLocation(canvas_program_, "u_atlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    bound_texture_ = 0;
    use_texture(white_);
    // Copy: drawing changes nothing, but the list must not move under us.
    const std::vector<engine::Transform*> roots = world.root_transforms();
    for (engine::Transform* t : roots) visit(*t, 1.f, screen);
    flush();
    glBindVertexArray(0);
}

void Renderer::visit(engine::Transform& t, float alpha, glm::vec2 screen) {
    engine::GameObject& o = t.game_object();
    if (!o.active_self() || o.pending_destroy()) return;
    if (auto* group = o.get_component<engine::CanvasGroup>(); group && group->enabled()) alpha *= group->alpha();
    if (auto* rect_t = dynamic_cast<engine::RectTransform*>(&t)) {
        auto* image = o.get_component<engine::Image>();
        if (image && image->is_active_and_enabled()) {
            const engine::Rect r = rect_t->screen_rect(screen);
            glm::vec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
            if (image->type_ == engine::ImageType::filled) {
                if (image->fill_method_ == engine::FillMethod::horizontal) max.x = min.x + r.width * image->fill_amount();
                else if (image->fill_method_ == engine::FillMethod::vertical) max.y = min.y + r.height * image->fill_amount();
            }
            glm::vec4 c = image->color().vec();
            c.a *= alpha;
            if (c.a > 0 && max.x > min.x && max.y > min.y) {
                const unsigned picture = image->sprite() ? sprite_texture(image->sprite()) : 0;
                if (picture) {
                    // Rows run from the top of the picture; a filled image shows only its part.
                    const glm::vec2 part{(max.x - min.x) / r.width, (max.y - min.y) / r.height};
                    use_texture(picture);
                    add_rect(min, max, c, {0.f, 1.f}, {part.x, 1.f - part.y});
                } else {
                    use_texture(white_);
                    add_rect(min, max, c);
                }
            }
        }
        add_text(t, screen, alpha);
    }
    for (engine::Transform* child : t.children()) visit(*child, alpha, screen);
}

void Renderer::add_rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, glm::vec2 uv_min, glm::vec2 uv_max) {
    // uv_min goes with the lower left corner, uv_max with the upper right.
    const Vertex a{min, uv_min, color}, b{{max.x, min.y}, {uv_max.x, uv_min.y}, color}, c{max, uv_max, color},
        d{{min.x, max.y}, {uv_min.x, uv_max.y}, color};
    batch_.insert(batch_.end(), {a, b, c, a, c, d});
}

unsigned Renderer::sprite_texture(const std::shared_ptr<const engine::Sprite>& sprite) {
    auto found = sprites_.find(sprite.get());
    if (found != sprites_.end()) return found->second.second;
    unsigned texture = 0;
    if (sprite->width > 0 && sprite->height > 0 &&
        sprite->rgba.size() == std::size_t(sprite->width) * std::size_t(sprite->height) * 4) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprite->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, bound_texture_); // the batch goes on with what it had
    }
    sprites_.emplace(sprite.get(), std::make_pair(sprite, texture));
    return texture;
}

void Renderer::add_text(const engine::Transform& t, glm::vec2 screen, float alpha) {
    if (!atlas_) return;
    auto* text = t.game_object().get_component<engine::Text>();
    if (!text || !text->is_active_and_enabled() || text->text().empty()) return;
    glm::vec4 color = text->color().vec();
    color.a *= alpha;
    if (color.a <= 0) return;

    const engine::Rect r = static_cast<const engine::RectTransform&>(t).screen_rect(screen);
    const TextAtlas::Size& s = atlas_->size(text->font_size());
    const std::vector<unsigned> cps = decode_utf8(text->text());
    const std::vector<Line> lines = lay_out(*atlas_, s, cps, r.width);

    const int anchor = int(text->alignment());
    const int row = anchor / 3, column = anchor % 3;
    const float block = s.line_height * float(lines.size());
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) / 2 : r.y + block;

    use_texture(s.texture);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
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
}

void Renderer::use_texture(unsigned texture) {
    if (texture == bound_texture_) return;
    flush();
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
}

void Renderer::flush() {
    if (batch_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    batch_.clear();
}

} // namespace frontend
