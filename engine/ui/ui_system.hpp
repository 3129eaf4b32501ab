#pragma once
// Presses on the canvas. At the start of each frame, after Input, every touch that began is
// hit-tested against the rectangles of active user-interface objects (the topmost, which is
// the one drawn last, later in hierarchy order, takes it) and goes to the control on that
// object or the nearest one above it. A touch that comes up over the control it went down on
// clicks it; a slider follows the touch while it is down. Nothing happens while the control
// is not interactable (see Selectable).

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/core/system.hpp"

namespace engine {

class GameObject;
class Input;
class Selectable;
class World;

class UiSystem final : public System {
public:
    explicit UiSystem(World& world);

    glm::vec2 screen_size() const noexcept { return screen_; }
    int screen_width() const noexcept { return int(screen_.x); }
    int screen_height() const noexcept { return int(screen_.y); }
    // 1280 x 720 until the frontend or a test says otherwise.
    void set_screen_size(int width, int height);

    Rect screen_rect(const RectTransform& rect) const { return rect.screen_rect(screen_); }
    // The topmost active object at a point that takes touches (an enabled Image or Text
    // that is a raycast target, or a control), or nullptr.
    GameObject* raycast(glm::vec2 screen_point) const;
    // The control a touch at that point goes to, or nullptr.
    Selectable* control_at(glm::vec2 screen_point) const;

    void before_frame() override;

private:
    struct Press {
        int touch;
        Ref<Selectable> control;
    };

    World& world_;
    Input& input_;
    glm::vec2 screen_{1280.f, 720.f};
    std::vector<Press> presses_;
};

// The current world's screen size, in pixels.
int screen_width();
int screen_height();

} // namespace engine
