#pragma once
// A perspective camera: field of view, clip planes, and the mapping between screen points and
// world rays. Headless runs keep it as data; the window draws the scene through the main one.
//
// Screen points are pixels with y from the bottom, as touches are. The aspect ratio is the
// screen's (the UI system's size) unless a caller gives one.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // unit length
    glm::vec3 point_at(float distance) const noexcept { return origin + direction * distance; }
};

class Camera : public Component {
public:
    std::string_view type_name() const override { return "Camera"; }

    float field_of_view = 60.f; // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 2000.f;
    int depth = 0; // among several cameras, the higher draws later (on top)

    // The enabled camera on an active object tagged "MainCamera" (the earliest enabled one),
    // else nullptr.
    static Camera* main();
    // Every enabled camera of every world, in the order enabled.
    static const std::vector<Camera*>& enabled();

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix(float aspect) const;
    float aspect() const; // the screen's

    // The ray from the near plane through a screen pixel.
    Ray screen_point_to_ray(const glm::vec2& screen_point) const;
    Ray screen_point_to_ray(const glm::vec2& screen_point, const glm::vec2& screen_size) const;
    // Viewport points run 0..1 across the screen; (0.5, 0.5) is its centre.
    Ray viewport_point_to_ray(const glm::vec2& viewport_point) const;
    // Pixels (y from the bottom) and, in z, the distance in front of the camera (negative
    // behind it).
    glm::vec3 world_to_screen_point(const glm::vec3& world_point) const;
    glm::vec3 world_to_screen_point(const glm::vec3& world_point, const glm::vec2& screen_size) const;

    Ray viewport_point_to_ray(const glm::vec2& viewport_point, float aspect) const;

protected:
    void on_enabled() override;
    void on_disabled() override;
};

} // namespace engine
