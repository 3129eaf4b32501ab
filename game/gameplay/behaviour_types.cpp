/*
 * Defines the scene behaviours' registration step as a no-op, so register_game_types links without
 * those components.
 */
#include "engine/content/type_registry.hpp"
#include "game/game_types.hpp"

namespace game {

void register_scene_behaviour_types(engine::TypeRegistry&) {}

} // namespace game
