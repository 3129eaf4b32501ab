/*
 * Registers the gameplay overlay with its base screen and two handlers, under the names by which
 * they are looked up.
 */
#include "engine/content/type_registry.hpp"
#include "game/controls/gameplay_ui.hpp"
#include "game/game_types.hpp"

namespace game {

void register_control_types(engine::TypeRegistry& r) {
    r.add<GamePlayUI>("GamePlayUI")
        .base<UIScreen>()
        .handler("OnPauseButton", &GamePlayUI::OnPauseButton)
        .handler("DisableMiniMap", &GamePlayUI::DisableMiniMap);
}

} // namespace game
