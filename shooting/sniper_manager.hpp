#pragma once
// Sits on the player's rig: hands the wind of the level being played to every bullet the rig's
// guns fire.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace shooting {

class WindSource;

class SniperManager : public engine::Component {
public:
    std::string_view type_name() const override { return "SniperManager"; }

    void on_created() override;
    // The wind of the active environment; zero when there is none.
    glm::vec3 wind();

private:
    // Levels wake their environment when they start, so the one held is checked each time and
    // looked for again once it is inactive or gone.
    const WindSource* environment();

    engine::Ref<WindSource> environment_;
};

} // namespace shooting
