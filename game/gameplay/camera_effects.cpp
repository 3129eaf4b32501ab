/*
 * Shakes the main camera on request, and moves a follow camera nearer when something blocks its
 * view and back out once it is clear. The second part casts one ray each frame and eases the
 * follow distance between the two limits.
 */
#include "game/gameplay/camera_effects.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "tween/tween.hpp"

namespace game {

void MainCamera::ShakeCamera() {
    if (engine::Camera* cam = engine::Camera::main()) tween::shake_rotation(cam->game_object(), {3, 5, 0}, 0.5);
}

void VeiwTester::on_created() { follow_ = get_component<engine::FollowCamera>(); }

// Needs a FollowCamera on the same object, since the reference taken at creation is used without a
// test. When the ray hits nothing, the distance stays as it is.
void VeiwTester::on_frame() {
    engine::FollowCamera& follow = *follow_;
    // Tilted slightly upwards; the sum is not normalised.
    const glm::vec3 direction = transform().forward() + glm::vec3(0, 0.1f, 0);
    auto hit = world().system<engine::Physics>().raycast(transform().position(), direction, 500.f);
    if (!hit) return;
    engine::log::debug(hit->tag() + " **** " + hit->name());

    const float dt = float(world().time().delta());
    const bool sees = hit->tag() == objectTagToSee;
    // Only a hit with a renderer, or whose collider name contains "Terrain", counts as blocking,
    // and only while the camera is beyond the minimum distance.
    const bool blocked = !sees && minimumDistance < follow.distance &&
                         (hit->game_object->get_component<engine::Renderer>() || hit->collider_name().find("Terrain") != std::string::npos);
    if (blocked) {
        // Remembered so that the camera does not move out again right beside the obstacle. With
        // limits of 2 and 6, it must be more than 4 from this point first.
        interruptedPoint = hit->point;
        follow.distance = engine::smooth_damp(follow.distance, minimumDistance, velocity, smoothTime, dt);
    } else if (sees && follow.distance < maximumDistance &&
               glm::distance(transform().position(), interruptedPoint) > maximumDistance - minimumDistance) {
        follow.distance = engine::smooth_damp(follow.distance, maximumDistance, velocity, smoothTime, dt);
    }
}

} // namespace game
