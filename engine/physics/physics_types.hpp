#pragma once
// Registers the physics components with the type registry, under their scene-file names.

namespace engine {
class TypeRegistry;
void register_physics_types(TypeRegistry& registry);
} // namespace engine
