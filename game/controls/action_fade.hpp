#pragma once
// Fades a control of the overlay while the bullet camera runs, so the shot is what the player
// watches; the control keeps working (a shot during the follow stays possible). Needs a
// CanvasGroup on the same object.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/canvas_group.hpp"

namespace shooting {
class ActionCamera;
}

namespace game {

class FadeDuringAction : public engine::Component {
public:
    std::string_view type_name() const override { return "FadeDuringAction"; }

    float fadedAlpha = 0.3f;   // while the bullet camera runs
    float fadeSeconds = 0.25f; // real time from one end to the other

    void on_frame() override;

private:
    engine::Ref<shooting::ActionCamera> camera_;
    engine::Ref<engine::CanvasGroup> group_; // found once: the fade runs every frame
};

} // namespace game
