#pragma once
// Registers the components of the actor animations and the widget stack with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_widget_types(engine::TypeRegistry& registry);

} // namespace game
