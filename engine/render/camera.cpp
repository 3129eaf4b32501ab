/*
 * Keeps a process-wide list of enabled cameras and converts between world space, viewport and
 * screen pixels. The enable and disable hooks maintain the list, and main() searches it for the
 * current world's camera. Pixel rays are reduced to viewport rays, and the overloads without a
 * size or aspect ratio take it from the UI system.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; few, so a plain list serves.
std::vector<Camera*>& enabled_cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

const std::vector<Camera*>& Camera::enabled() { return enabled_cameras(); }

void Camera::on_enabled() { enabled_cameras().push_back(this); }

void Camera::on_disabled() {
    auto& list = enabled_cameras();
    // The list holds raw pointers, so a camera has to leave it before it is destroyed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    if (!World::has_current()) return nullptr;
    World& w = World::current();
    for (Camera* c : enabled_cameras()) {
        GameObject& o = c->game_object();
        // The list spans all worlds, so cameras of other worlds are passed over here, as are
        // objects about to be destroyed.
        if (&o.world() == &w && !o.pending_destroy() && o.compare_tag("MainCamera")) return c;
    }
    return nullptr;
}

float Camera::aspect() const {
    const glm::vec2 s = world().system<UiSystem>().screen_size();
    return s.x / s.y;
}

glm::mat4 Camera::view_matrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projection_matrix(float aspect_ratio) const {
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect_ratio, near_clip, far_clip);
}

Ray Camera::screen_point_to_ray(const glm::vec2& p) const {
    return screen_point_to_ray(p, world().system<UiSystem>().screen_size());
}

Ray Camera::screen_point_to_ray(const glm::vec2& p, const glm::vec2& screen) const {
    return viewport_point_to_ray(p / screen, screen.x / screen.y);
}

Ray Camera::viewport_point_to_ray(const glm::vec2& v) const { return viewport_point_to_ray(v, aspect()); }

Ray Camera::viewport_point_to_ray(const glm::vec2& v, float aspect_ratio) const {
    const Transform& t = transform();
    const glm::quat r = t.rotation();
    const float half = std::tan(glm::radians(field_of_view) * 0.5f);
    const glm::vec2 ndc = v * 2.f - 1.f;
    // Left at local z = 1 rather than normalized, so that scaling by near_clip below lands exactly
    // on the near plane. The centre, v = (0.5, 0.5), gives ndc (0, 0) and a ray straight ahead.
    const glm::vec3 local{ndc.x * half * aspect_ratio, ndc.y * half, 1.f};
    Ray ray;
    ray.direction = glm::normalize(r * local);
    // Start on the near plane: local z of the near plane is near_clip.
    ray.origin = t.position() + r * (local * near_clip);
    return ray;
}

glm::vec3 Camera::world_to_screen_point(const glm::vec3& p) const {
    return world_to_screen_point(p, world().system<UiSystem>().screen_size());
}

glm::vec3 Camera::world_to_screen_point(const glm::vec3& p, const glm::vec2& screen) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (p - t.position());
    const float half = std::tan(glm::radians(field_of_view) * 0.5f);
    const float a = screen.x / screen.y;
    // A point level with the camera has no projection, so it gets the screen centre with z = 0.
    if (std::abs(local.z) < 1e-6f) return {screen * 0.5f, 0.f};
    // Behind the camera local.z is negative and the division mirrors x and y, so callers should
    // check the sign of z before using the pixel.
    const glm::vec2 ndc{local.x / (local.z * half * a), local.y / (local.z * half)};
    return {(ndc * 0.5f + 0.5f) * screen, local.z};
}

} // namespace engine
