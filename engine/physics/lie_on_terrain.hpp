#pragma once
// Sets its object down on the terrain each time it is switched on: onto the surface below it,
// tilted to the ground's slope there (its yaw kept). For what is placed once and then lies
// still, a dead body put where its animal fell; it costs nothing while it lies.

#include <string_view>

#include "engine/core/component.hpp"

namespace engine {

class LieOnTerrain : public Component {
public:
    std::string_view type_name() const override { return "LieOnTerrain"; }

protected:
    void on_enabled() override;
};

} // namespace engine
