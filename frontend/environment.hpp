#pragma once
// The hunting ground's look, taken from the scene: the first enabled EnvironmentLook gives
// the renderer its light, sky and fog and the colours of ground and plants. Where a scene has
// none, the renderer's own atmosphere (as it stood before any look) and the default palette
// come back.

#include <optional>

#include "frontend/atmosphere.hpp"
#include "frontend/meshes.hpp"

namespace engine {
class World;
}

namespace frontend {

class SceneLook {
public:
    // Brings `atmosphere` and `palette` in line with the world's look; true when the palette
    // changed (the meshes coloured by it must be built again).
    bool apply(engine::World& world, Atmosphere& atmosphere, Palette& palette);

private:
    std::optional<Atmosphere> own_; // the atmosphere before a look took over
};

} // namespace frontend
