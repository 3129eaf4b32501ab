/*
 * Sets the frame rate target for the fire-only controller and turns a shown model about its up
 * axis from mouse or touch input.
 */
#include "game/controls/fps_input_controller.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace game {

void FPSInputController::on_first_run() { world().time().set_target_frame_rate(60); }

void TouchRotation::on_frame() {
    engine::World& w = world();
    auto& input = w.system<engine::Input>();
    float x = input.axis("Mouse X");
    (void)input.axis("Mouse Y");
    // The first finger overrides the mouse; while it rests its delta is 0, so the idle spin runs.
    if (input.touch_count() > 0) x = input.touch(0).delta.x;
    const float dt = float(w.time().delta());
    const glm::vec3 up = transform().up();
    if (x == 0.f)
        transform().rotate_local(up * dt * 10.f);
    else
        transform().rotate_local(-up * dt * x * speed);
}

} // namespace game
