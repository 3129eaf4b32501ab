#pragma once
// The immediate-mode overlay: components draw into it from on_gui (only while the window's
// overlay phase runs), and the frontend draws the list after the canvas. Rectangles are
// pixels with y from the TOP of the screen, as immediate-mode GUIs measure them.

#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/system.hpp"
#include "engine/ui/sprite.hpp"

namespace engine {

class World;

class Gui final : public System {
public:
    struct Quad {
        Rect rect; // y from the top
        std::shared_ptr<const Sprite> sprite; // null: a plain colour
        Color color;
    };

    explicit Gui(World&) { quads_.reserve(16); }

    void draw_texture(const Rect& rect, std::shared_ptr<const Sprite> sprite, const Color& color = Color::white()) {
        quads_.push_back({rect, std::move(sprite), color});
    }
    const std::vector<Quad>& quads() const noexcept { return quads_; }
    // The frame's list is rebuilt every frame.
    void before_frame() override { quads_.clear(); }

private:
    std::vector<Quad> quads_;
};

} // namespace engine
