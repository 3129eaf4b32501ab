#include "game/core/player.hpp"

#include "engine/core/game_object.hpp"
#include "game/core/game_manager.hpp"

namespace game {

void Player::on_created() { GameManager::player = this; }

void set_touch_controls_enabled(bool on) {
    Player* p = GameManager::player.get();
    if (!p) return;
    // Found by class name: the controls are the shooting controls' component, which this
    // module does not depend on.
    for (const auto& c : p->game_object().components())
        if (c->type_name() == "FPSInputControllerMobile") c->set_enabled(on);
}

} // namespace game
