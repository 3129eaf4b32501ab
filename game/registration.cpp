/*
 * Gathers the registration functions of the shooting kit and the game's folders into one call that
 * fills a type registry.
 */
#include "game/registration.hpp"

#include "engine/content/type_registry.hpp"
#include "game/controls/registration.hpp"
#include "game/core/registration.hpp"
#include "game/gameplay/registration.hpp"
#include "game/monetisation/registration.hpp"
#include "game/screens/registration.hpp"
#include "game/ui_effects/registration.hpp"
#include "game/widgets/registration.hpp"
#include "shooting/shooting_types.hpp"

namespace game {

void register_game_types(engine::TypeRegistry& registry) {
    // One type name stands for the whole set, so a second call on the same registry adds nothing.
    // This relies on a call below registering "GameManager"; if that name changes, this check must
    // change with it.
    if (registry.find("GameManager")) return; // already done
    shooting::register_shooting_types(registry); // the game's receivers build on the kit's
    register_core_types(registry);
    register_screen_types(registry);
    register_control_types(registry);
    register_damage_types(registry);
    register_widget_types(registry);
    register_gameplay_types(registry);
    register_monetisation_types(registry);
    register_ui_effect_types(registry);
    register_scene_behaviour_types(registry);
}

} // namespace game
