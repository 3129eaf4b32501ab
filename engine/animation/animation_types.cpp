#include "engine/animation/animation_types.hpp"
#include "engine/animation/animation.hpp"
#include "engine/content/type_registry.hpp"

namespace engine {

// Clips are set by the components that own animals; scene files give the playback settings.
void register_animation_types(TypeRegistry& reg) {
    reg.add<Animation>("Animation").field("play_automatically", &Animation::play_automatically);
    reg.add<Animator>("Animator").field("state", &Animator::state).field("speed", &Animator::speed);
}

} // namespace engine
