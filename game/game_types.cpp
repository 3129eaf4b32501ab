/*
 * Fills a type registry with the shooting kit's types and then the game's own, one group at a
 * time.
 */
#include "game/game_types.hpp"

#include "engine/content/type_registry.hpp"
#include "shooting/shooting_types.hpp"

namespace game {

void register_game_types(engine::TypeRegistry& registry) {
    // One name stands for the whole set: register_core_types adds it, so a second call with the
    // same registry returns here before adding anything twice.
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
