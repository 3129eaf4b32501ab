#pragma once
// Registers every game component with the type registry, so scene files can name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_core_types(engine::TypeRegistry& registry);
void register_screen_types(engine::TypeRegistry& registry);
void register_control_types(engine::TypeRegistry& registry);
void register_damage_types(engine::TypeRegistry& registry);
void register_widget_types(engine::TypeRegistry& registry);
void register_gameplay_types(engine::TypeRegistry& registry);
void register_monetisation_types(engine::TypeRegistry& registry);
void register_ui_effect_types(engine::TypeRegistry& registry);
void register_scene_behaviour_types(engine::TypeRegistry& registry);

// All of the above, once per registry.
void register_game_types(engine::TypeRegistry& registry);

} // namespace game
