#pragma once
// Sits on the player's rig: finds the scene's wind when created, and hands it to every bullet
// the rig's guns fire.

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace shooting {

class WindSource;

class SniperManager : public engine::Component {
public:
    std::string_view type_name() const override { return "SniperManager"; }

    void on_created() override;
    glm::vec3 wind() const;
    bool has_environment() const noexcept { return environment_ != nullptr; }

private:
    engine::Ref<engine::Component> environment_component_;
    const WindSource* environment_ = nullptr;
};

} // namespace shooting
