#pragma once
// Registers every game component with the type registry, so scene files can name them.

namespace engine {
class TypeRegistry;
}

namespace game {

// Every folder's components and the shooting kit's, once per registry.
void register_game_types(engine::TypeRegistry& registry);

} // namespace game
