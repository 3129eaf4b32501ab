#pragma once
// Registers the components of adverts, consent and character unlocks with the type registry, so scene files can
// name them.

namespace engine {
class TypeRegistry;
}

namespace game {

void register_monetisation_types(engine::TypeRegistry& registry);

} // namespace game
