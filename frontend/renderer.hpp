#pragma once
// Draws what the world holds: sky, a ground plane and a box for every active box or capsule
// collider (the stand-ins for the animals and props), seen from "Main Camera"; then the
// canvas on top: images (their pictures tinted by their colour, or plain coloured rectangles)
// and texts, in hierarchy order.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
struct Sprite;
class Transform;
class World;
} // namespace engine

namespace frontend {

class TextAtlas;

class Renderer {
public:
    // Needs a current OpenGL 3.3 context. A missing font file leaves texts out, with one warning.
    explicit Renderer(const std::string& font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(engine::World& world, int width, int height);

private:
    struct Vertex {
        glm::vec2 position, uv;
        glm::vec4 color;
    };

    void draw_scene(engine::World& world, float aspect);
    void draw_canvas(engine::World& world, int width, int height);
    void visit(engine::Transform& t, float alpha, glm::vec2 screen);
    void add_rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, glm::vec2 uv_min = {0.5f, 0.5f},
                  glm::vec2 uv_max = {0.5f, 0.5f});
    // The picture's texture, uploaded once; 0 when it has no pixels.
    unsigned sprite_texture(const std::shared_ptr<const engine::Sprite>& sprite);
    void add_text(const engine::Transform& t, glm::vec2 screen, float alpha);
    void use_texture(unsigned texture);
    void flush();

    unsigned scene_program_ = 0, canvas_program_ = 0;
    unsigned cube_vao_ = 0, cube_vbo_ = 0, quad_vao_ = 0, quad_vbo_ = 0;
    unsigned canvas_vao_ = 0, canvas_vbo_ = 0, white_ = 0;
    unsigned bound_texture_ = 0;
    std::vector<Vertex> batch_;
    std::unique_ptr<TextAtlas> atlas_;
    // Held, so a picture's address is never reused for another while its texture lives.
    std::unordered_map<const engine::Sprite*, std::pair<std::shared_ptr<const engine::Sprite>, unsigned>> sprites_;
};

} // namespace frontend
