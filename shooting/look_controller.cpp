#include "shooting/look_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

namespace shooting {

void LookController::on_first_run() {
    if (!view)
        if (auto* cam = game_object().get_component_in_children<engine::Camera>()) view = &cam->transform();
}

void LookController::on_frame() {
    const engine::Time& time = world().time();
    const float scale = float(time.time_scale());
    target_yaw_ += look.x * 15.f * horizontal_multiplier;
    target_pitch_ = std::clamp(target_pitch_ + look.y * 15.f * vertical_multiplier, pitch_min, pitch_max);
    yaw_ += (target_yaw_ - yaw_) / 3.f * scale;
    pitch_ += (target_pitch_ - pitch_) / 3.f * scale;
    pitch_ = std::clamp(pitch_, pitch_min, pitch_max);
    // Wrap both together, so a turn under way is not undone.
    if (yaw_ >= 360.f || yaw_ <= -360.f) {
        const float turns = yaw_ >= 360.f ? -360.f : 360.f;
        yaw_ += turns;
        target_yaw_ += turns;
        applied_yaw_ += turns;
    }
    recoil_ *= std::exp(-recoil_settle * float(time.delta()));
    sway_clock_ += time.delta();
    apply();
}

void LookController::turn_now(float yaw_by, float pitch) noexcept {
    yaw_ += yaw_by;
    target_yaw_ += yaw_by;
    pitch_ = target_pitch_ = std::clamp(pitch, pitch_min, pitch_max);
}

void LookController::apply() {
    // The rig turns by what changed, so a placement made elsewhere (a level's starting
    // point) keeps its heading.
    const float turn = yaw_ - applied_yaw_;
    if (turn != 0.f) {
        engine::Transform& rig = transform();
        rig.set_rotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * rig.rotation());
        applied_yaw_ = yaw_;
    }
    if (engine::Transform* v = view.get()) {
        const float t = float(sway_clock_);
        const float sway_x = sway_amount * std::sin(t * 0.9f) * 0.6f;
        const float sway_y = sway_amount * std::sin(t * 1.4f + 0.7f) * 0.4f;
        // Positive x rotation looks down, so pitch up is a negative angle.
        v->set_local_euler_angles({-(pitch_ + recoil_ + sway_y), sway_x, 0.f});
    }
}

} // namespace shooting
