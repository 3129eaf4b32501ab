#pragma once
// The preset that rides beside the bullet: it looks from the bullet at a narrow field of view;
// once the look-ahead finds a body part on the path, the time scale drops to `slow_scale` for
// `slow_hold` real seconds while the camera follows the bullet from its side and behind
// (`ZoomMulti` metres each way), framing what it will strike ahead of it; near the target the
// slow motion closes in again; at the hit the camera watches the point at `hit_scale` for
// `hit_hold` real seconds, and goes on watching the animal fall. Half a second of game time
// after the bullet is gone, the camera's field of view returns to `reset_fov` and the view
// goes back to the player.
//
// The game adds its own steps through the two hooks (the scope overlay).

#include <functional>

#include "engine/core/routine.hpp"
#include "shooting/action_camera.hpp"

namespace shooting {

class BulletFollowPreset : public ActionPreset {
public:
    std::string_view type_name() const override { return "BulletFollowPreset"; }

    float ZoomMulti = 1.f;
    float shoot_fov = 10.f;
    float slow_scale = 0.05f;
    float slow_hold = 6.f;        // real seconds
    float follow_seconds = 10.f;  // real seconds
    float near_seconds = 0.15f;   // flight time before the target that counts as near
    float near_scale = 0.05f;
    float near_hold = 1.5f;       // real seconds
    float hit_scale = 0.1f;
    float hit_hold = 1.6f;        // real seconds
    float hit_view_distance = 4.f;
    float reset_delay = 0.5f;     // game seconds after the bullet is gone
    float reset_fov = 60.f;

    // The game's steps: when a body part is first found on the path, and at the reset.
    std::function<void()> on_first_detection;
    std::function<void()> on_reset;

    void shoot(Bullet& bullet) override;
    void on_bullet_step(Bullet& bullet) override;
    void on_hit(Bullet& bullet, const engine::RaycastHit& hit) override;
    void on_bullet_destroyed(Bullet& bullet) override;

private:
    engine::Routine reset_later();
    std::uint64_t following_ = 0; // the camera's follow this preset began last
};

} // namespace shooting
