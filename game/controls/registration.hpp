#pragma once
// Registers the components of touch aiming and the overlay with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_control_types(engine::TypeRegistry& registry);

} // namespace game
