#pragma once
// Registers the components of animals, hits and kills (damage), and the small scene behaviours with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_gameplay_types(engine::TypeRegistry& registry);
void register_damage_types(engine::TypeRegistry& registry);
void register_scene_behaviour_types(engine::TypeRegistry& registry);

} // namespace game
