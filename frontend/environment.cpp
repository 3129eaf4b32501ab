/*
 * Overwrites the given atmosphere and palette from the world's look on each call, with own_ both
 * holding the caller's atmosphere and marking that a look is in force.
 */
#include "frontend/environment.hpp"

#include "engine/core/world.hpp"
#include "engine/render/environment_look.hpp"

namespace frontend {

bool SceneLook::apply(engine::World& world, Atmosphere& atmosphere, Palette& palette) {
    const auto* look = world.find_first<engine::EnvironmentLook>();
    Palette wanted;
    if (look && look->enabled()) {
        // Saved only on the first call under a look; a later call would save the look's own values
        // instead.
        if (!own_) own_ = atmosphere;
        const float length = glm::length(look->sun_direction);
        atmosphere.sun_direction = length > 1e-6f ? look->sun_direction / length : own_->sun_direction;
        atmosphere.sun_color = look->sun_color;
        atmosphere.sky_ambient = look->sky_ambient;
        atmosphere.ground_ambient = look->ground_ambient;
        atmosphere.horizon = look->horizon;
        atmosphere.zenith = look->zenith;
        atmosphere.fog = look->fog_color;
        atmosphere.fog_density = look->fog_density > 0.f ? look->fog_density : 0.f;
        wanted = {look->ground_low, look->ground_high, look->ground_steep, look->ground_rock, look->needles,
                  look->leaves, look->bushes, look->grass_root, look->grass_tip};
    } else if (own_) {
        atmosphere = *own_;
        own_.reset();
    }
    // Without a look, wanted keeps the default colours, so losing one can also return true.
    if (wanted == palette) return false;
    palette = wanted;
    return true;
}

} // namespace frontend
