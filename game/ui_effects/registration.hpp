#pragma once
// Registers the components of tween behaviours, sprite animation and typewriter texts with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_ui_effect_types(engine::TypeRegistry& registry);

} // namespace game
