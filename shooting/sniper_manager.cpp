#include "shooting/sniper_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "shooting/wind_source.hpp"

namespace shooting {

void SniperManager::on_created() { environment(); }

const WindSource* SniperManager::environment() {
    if (const WindSource* held = environment_.get(); held && held->is_active_and_enabled()) return held;
    // The first wind source among the active objects, in scene order.
    environment_ = world().find_first<WindSource>();
    return environment_.get();
}

glm::vec3 SniperManager::wind() {
    const WindSource* w = environment();
    return w ? w->wind() : glm::vec3(0.f);
}

} // namespace shooting
