#pragma once
// Fades and locks a whole branch of the canvas: alpha multiplies the branch's colours;
// a group that is not interactable makes every control under it ignore presses.

#include "engine/core/component.hpp"

namespace engine {

class CanvasGroup : public Component {
public:
    std::string_view type_name() const override { return "CanvasGroup"; }

    float alpha() const noexcept { return alpha_; }
    void set_alpha(float a) noexcept { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const noexcept { return interactable_; }
    void set_interactable(bool on) noexcept { interactable_ = on; }

    // Scene-file fields.
    float alpha_ = 1;
    bool interactable_ = true;
};

} // namespace engine
