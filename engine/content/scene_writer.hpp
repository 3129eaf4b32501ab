#pragma once
// Live objects back to the scene-file form: every registered field of every component, and
// references as scene paths. Reading what this writes builds the same objects again.

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class TypeRegistry;
class World;

// One object and everything under it. Throws ContentError for a component whose type the
// registry lacks (it could not be read back).
nlohmann::json save_object(const GameObject& object, const TypeRegistry& registry);
nlohmann::json save_object(const GameObject& object);
// {"scene": name, "objects": [...]} with every root object of the world, in order.
nlohmann::json save_scene(const World& world, const TypeRegistry& registry);
nlohmann::json save_scene(const World& world);

} // namespace engine
