#pragma once
// The flinch of a wounded animal: on its model (the object its clips move), a short shift away
// from the shot and a dip, eased back within `seconds` of game time. It is added over whatever
// pose the clips wrote this frame, and never moves the animal itself, so its path, its
// controller and its mode are the animal's own as before.
//
//   model.add_component<game::Stagger>();
//   stagger.jolt(bullet_direction); // on a hit that did not kill

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace game {

class Stagger : public engine::Component {
public:
    std::string_view type_name() const override { return "Stagger"; }

    float jolt_distance = 0.12f; // metres away from the shot, at its furthest
    float dip = 0.07f;           // metres down, at its deepest
    float rise = 0.07f;          // game seconds to the furthest point
    float seconds = 0.45f;       // game seconds until it is back where it was

    // Starts a stagger away from `shot` (the bullet's direction; only its level part counts).
    void jolt(const glm::vec3& shot);

    bool staggering() const noexcept { return running_; }
    // The shift in world axes this frame.
    glm::vec3 offset() const noexcept { return world_offset_; }

    void on_late_frame() override;
    void on_disabled() override;

private:
    glm::vec3 shift_at(float t) const;
    void apply(const glm::vec3& world_shift);

    glm::vec3 away_{0.f};          // level unit vector away from the shot
    glm::vec3 world_offset_{0.f};  // what is applied now, world axes
    glm::vec3 applied_local_{0.f}; // the same in the parent's axes
    glm::vec3 written_{0.f};       // the local position this wrote last
    double started_ = 0;
    bool running_ = false;
};

} // namespace game
