#include "engine/animation/animation_types.hpp"
#include "engine/animation/animation.hpp"
#include "engine/content/type_registry.hpp"

namespace engine {

// Clips are resources by name (name.anim under resources/) or set by code.
void register_animation_types(TypeRegistry& reg) {
    reg.add_asset_kind(animation_asset);
    reg.add<Animation>("Animation")
        .field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("play_automatically", &Animation::play_automatically);
    reg.add<Animator>("Animator")
        .field("clips", &Animator::clips)
        .field("state", &Animator::state)
        .field("speed", &Animator::speed);
}

} // namespace engine
