#pragma once
// Registers the components of the game state, levels, countdown and stored progress with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_core_types(engine::TypeRegistry& registry);

} // namespace game
