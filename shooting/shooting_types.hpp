#pragma once
namespace engine {
class TypeRegistry;
}
namespace shooting {
// Every kit component, as scene files name them. Safe to call more than once.
void register_shooting_types(engine::TypeRegistry& registry);
} // namespace shooting
