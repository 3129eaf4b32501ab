#include "shooting/sniper_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "shooting/wind_source.hpp"

namespace shooting {

void SniperManager::on_created() {
    // The first wind source among the active objects, in scene order.
    for (engine::GameObject* o : world().objects()) {
        if (!o->active_in_hierarchy() || o->pending_destroy()) continue;
        for (const auto& c : o->components())
            if (auto* w = dynamic_cast<const WindSource*>(c.get())) {
                environment_component_ = c.get();
                environment_ = w;
                return;
            }
    }
}

glm::vec3 SniperManager::wind() const {
    return environment_component_ ? environment_->wind() : glm::vec3(0.f);
}

} // namespace shooting
