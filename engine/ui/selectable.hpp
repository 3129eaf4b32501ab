#pragma once
// Base of the controls a finger presses (Button, Toggle, Slider). A control answers only
// while it is interactable, active and enabled, and no enabled CanvasGroup above it (or on
// its own object) is set not interactable.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/rect_transform.hpp"

namespace engine {

class Selectable : public Component {
public:
    bool interactable() const noexcept { return interactable_; }
    void set_interactable(bool on) noexcept { interactable_ = on; }
    // Whether a press reaches the control now.
    bool is_interactable() const;

    // Brings the world's UI system, so the control answers touches from the next frame on.
    // A control that overrides it calls it first.
    void on_created() override;

    // Called by the UI system with the touch position and the control's screen rectangle.
    virtual void on_pointer_down(glm::vec2 /*position*/, const Rect& /*rect*/) {}
    virtual void on_drag(glm::vec2 /*position*/, const Rect& /*rect*/) {}
    // A touch went down and came up over this control.
    virtual void on_pointer_click() {}

    // Scene-file field.
    bool interactable_ = true;
};

} // namespace engine
