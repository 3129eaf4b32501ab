// The one file above every module: it knows them all, so none needs to know another's types.

#include "engine/engine_types.hpp"

#include "engine/animation/animation_types.hpp"
#include "engine/audio/audio_types.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/render/render_types.hpp"
#include "engine/ui/ui_types.hpp"

namespace engine {

void register_engine_types(TypeRegistry& reg) {
    if (reg.find<Transform>()) return; // registered already
    register_object_types(reg);
    register_ui_types(reg);
    register_physics_types(reg);
    register_render_types(reg);
    register_audio_types(reg);
    register_animation_types(reg);
}

TypeRegistry& TypeRegistry::global() {
    // Never destroyed: events of objects that outlive main still point at its handlers.
    static TypeRegistry* registry = [] {
        auto* r = new TypeRegistry();
        register_engine_types(*r);
        return r;
    }();
    return *registry;
}

} // namespace engine
