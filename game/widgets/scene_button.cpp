/*
 * One click handler: the sound, normal time speed, then the scene request.
 */
#include "game/widgets/scene_button.hpp"

#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"

namespace game {

void SceneButton::OnSceneButton() {
    play_button_sound();
    world().time().set_time_scale(1);
    world().scenes().load(sceneName);
}

} // namespace game
