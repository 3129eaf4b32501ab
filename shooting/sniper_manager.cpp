/*
 * Keeps the wind source in two forms: a component reference that tells whether it still exists and
 * is enabled, and a plain pointer through which the wind is read. The pointer is handed out only
 * after the reference has passed that check.
 */
#include "shooting/sniper_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "shooting/wind_source.hpp"

namespace shooting {

void SniperManager::on_created() { environment(); }

const WindSource* SniperManager::environment() {
    if (engine::Component* held = environment_component_.get(); held && held->is_active_and_enabled())
        return environment_;
    environment_component_ = nullptr;
    environment_ = nullptr;
    // The first wind source among the active objects, in scene order.
    WindSource* w = world().find_first<WindSource>();
    if (!w) return nullptr;
    // WindSource does not derive from Component, so the cast crosses over to the object's other
    // base. Were it to give null, the next call would search again.
    environment_component_ = dynamic_cast<engine::Component*>(w);
    environment_ = w;
    return w;
}

glm::vec3 SniperManager::wind() {
    const WindSource* w = environment();
    return w ? w->wind() : glm::vec3(0.f);
}

bool SniperManager::has_environment() { return environment() != nullptr; }

} // namespace shooting
