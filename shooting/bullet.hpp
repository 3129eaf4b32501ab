#pragma once
// A bullet in flight. It moves in physics steps under gravity and the wind, ray-casts each
// step from its last position, and on a hit hands the hit record and itself to every hit
// receiver on the struck part, sends "ApplyDamage" (the damage as a float) up the struck
// hierarchy and "DoHit" to itself, then goes. Where what it struck has no hit receiver (the
// ground, a rock, a tree), it leaves its impact effect there, facing out of the surface; a
// part with a receiver shows the receiver's own decal instead.
//
// When launched it looks ahead along the path it will fly (up to 2000 units of it, through
// gravity and wind) so the action camera knows what will be struck before it is.

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_template.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "shooting/action_camera.hpp"

namespace shooting {


class Bullet : public engine::Component {
public:
    std::string_view type_name() const override { return "Bullet"; }

    int damage = 10;
    int hit_force = 3000;
    float lifetime = 6.f;            // seconds of game time before it gives up
    float gravity_scale = 1.f;
    float look_ahead_distance = 2000.f;
    engine::LayerMask hit_mask = engine::layers::default_raycast;
    std::shared_ptr<const engine::ObjectTemplate> impact_effect; // none: nothing is left
    float impact_lifetime = 8.f; // game seconds the impact's object stays

    // Sets the bullet off; `wind` is the scene's wind at the moment it is fired.
    void launch(const glm::vec3& origin, const glm::vec3& direction, float speed, const glm::vec3& wind);

    const glm::vec3& velocity() const noexcept { return velocity_; }
    const glm::vec3& wind() const noexcept { return wind_; }
    const glm::vec3& firing_point() const noexcept { return firing_point_; }
    glm::vec3 forward() const; // the direction of flight
    glm::vec3 position() const;
    bool launched() const noexcept { return launched_; }
    bool has_hit() const noexcept { return hit_; }
    // The first part with a hit receiver on the path ahead, found at launch.
    const std::optional<engine::RaycastHit>& predicted_hit() const noexcept { return predicted_; }
    ActionPreset* preset() const { return preset_.get(); }
    void set_preset(ActionPreset* p) { preset_ = p; }

    // Where the bullet will be `seconds` of flight from a start, with the same integration as
    // the flight itself (exact for constant acceleration, so step length does not matter).
    static glm::vec3 position_after(const glm::vec3& origin, const glm::vec3& velocity, const glm::vec3& acceleration,
                                    float seconds);
    glm::vec3 acceleration() const;

    void on_physics_step() override;
    void on_destroyed() override;

private:
    void look_ahead();
    void deliver(const engine::RaycastHit& hit);
    void leave_impact(const engine::RaycastHit& hit);

    glm::vec3 velocity_{0.f}, wind_{0.f}, firing_point_{0.f};
    double fired_at_ = 0;
    bool launched_ = false, hit_ = false;
    std::optional<engine::RaycastHit> predicted_;
    engine::Ref<ActionPreset> preset_;
};

} // namespace shooting
