/*
 * Moves the canvas group's alpha a step per frame towards fadedAlpha during the bullet camera's
 * action and back towards 1 otherwise.
 */
#include "game/controls/action_fade.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"
#include "shooting/action_camera.hpp"

namespace game {

void FadeDuringAction::on_frame() {
    if (!group_) group_ = get_component<engine::CanvasGroup>();
    engine::CanvasGroup* group = group_.get();
    if (!group) return;
    if (!camera_) camera_ = world().find_first<shooting::ActionCamera>();
    const shooting::ActionCamera* camera = camera_.get();
    const float target = camera && camera->in_action() ? fadedAlpha : 1.f;
    // On real time: the slow motion must not slow the fade.
    const float step = fadeSeconds > 0.f ? float(world().time().unscaled_delta()) / fadeSeconds * (1.f - fadedAlpha) : 1.f;
    const float a = group->alpha();
    group->set_alpha(a < target ? std::min(target, a + step) : std::max(target, a - step));
}

} // namespace game
