#pragma once
// Registers the animation components with the type registry, under their scene-file names.

namespace engine {
class TypeRegistry;
void register_animation_types(TypeRegistry& registry);
} // namespace engine
