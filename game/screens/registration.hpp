#pragma once
// Registers the components of the pages and their menus with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_screen_types(engine::TypeRegistry& registry);

} // namespace game
