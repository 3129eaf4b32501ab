#pragma once
// First-person look: the game writes a look vector every frame; the controller turns the rig
// (yaw, about world up) and its view (pitch, on `view`, the camera's transform).
//
// Each frame the target yaw grows by look.x × 15 × the horizontal multiplier and the target
// pitch by look.y × 15 × the vertical multiplier (pitch kept within −60 … 60); the shown
// angles close one third of the gap per frame, scaled by the time scale. Yaw wraps at ±360.
// Recoil kicks the view up and settles; while zoomed the view sways a little.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Transform;
}

namespace shooting {

class LookController : public engine::Component {
public:
    std::string_view type_name() const override { return "LookController"; }

    glm::vec2 look{0.f};       // written by the game every frame
    bool jump_input = false;   // the motor's jump flag
    float horizontal_multiplier = 1.f;
    float vertical_multiplier = 1.f;
    float pitch_min = -60.f, pitch_max = 60.f;
    float sway_amount = 0.f;   // degrees; the gun sets it while zoomed
    float recoil_settle = 6.f; // per second
    engine::Ref<engine::Transform> view; // pitch goes here; default: the first child with a Camera

    float yaw() const noexcept { return yaw_; }
    float pitch() const noexcept { return pitch_; }
    float target_yaw() const noexcept { return target_yaw_; }
    float target_pitch() const noexcept { return target_pitch_; }
    // Turns at once, without easing: the rig by `yaw_by` degrees about up and the view to
    // `pitch` degrees upwards (kept within the limits). For staged shots and cut-aways.
    void turn_now(float yaw_by, float pitch) noexcept;
    // Degrees upwards, added on top of the pitch and settling back.
    void kick(float degrees) noexcept { recoil_ += degrees; }
    float recoil() const noexcept { return recoil_; }

    void on_first_run() override;
    void on_frame() override;

private:
    void apply();

    float yaw_ = 0, pitch_ = 0, target_yaw_ = 0, target_pitch_ = 0;
    float applied_yaw_ = 0; // what the rig has been turned by so far
    float recoil_ = 0;
    double sway_clock_ = 0;
};

} // namespace shooting
