/*
 * Starts object tweens by passing each request on to the TweenSystem of the world its target lives
 * in, so callers need no system at hand. Treating an Image or CanvasGroup as a Component takes the
 * full class, which tween.hpp only declares, hence the includes here.
 */
#include "tween/tween.hpp"

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"

namespace tween {

namespace {
TweenSystem& system_of(engine::Component& c) { return c.world().system<TweenSystem>(); }
} // namespace

TweenHandle move(engine::Transform& target, const glm::vec3& world_position, double seconds) {
    return system_of(target).move(target, world_position, seconds);
}
TweenHandle scale(engine::Transform& target, const glm::vec3& local_scale, double seconds) {
    return system_of(target).scale(target, local_scale, seconds);
}
TweenHandle rotate(engine::Transform& target, const glm::vec3& euler_degrees, double seconds) {
    return system_of(target).rotate(target, euler_degrees, seconds);
}
TweenHandle rotate_around(engine::Transform& target, const glm::vec3& local_axis, float degrees, double seconds) {
    return system_of(target).rotate_around(target, local_axis, degrees, seconds);
}
TweenHandle color(engine::Image& target, const engine::Color& color, double seconds) {
    return system_of(target).color(target, color, seconds);
}
TweenHandle alpha(engine::CanvasGroup& target, float alpha, double seconds) {
    return system_of(target).alpha(target, alpha, seconds);
}
TweenHandle shake_rotation(engine::Transform& target, const glm::vec3& strength_degrees, double seconds) {
    return system_of(target).shake_rotation(target, strength_degrees, seconds);
}
void cancel_all(engine::GameObject& object) {
    // Uses find_system and tests the result, because a world may have no tween system, and then
    // there is nothing to cancel.
    if (auto* s = object.world().find_system<TweenSystem>()) s->cancel_all(object);
}

} // namespace tween
