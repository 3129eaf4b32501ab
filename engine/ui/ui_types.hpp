#pragma once
// Registers the user-interface components with the type registry, under their scene-file
// names, and pictures as a kind of resource.

namespace engine {
class TypeRegistry;
void register_ui_types(TypeRegistry& registry);
} // namespace engine
