#pragma once
// Placement of a game object: local position, rotation and scale under a parent.
// y is up, forward is local +z, right is local +x. Euler angles are degrees applied about z,
// then x, then y, and read back in [0, 360).

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"

namespace engine {

glm::quat quat_from_euler(const glm::vec3& degrees);
glm::vec3 euler_from_quat(const glm::quat& q);

// q at unit length. Rotations handed in are nearly always unit already (tweens and clips
// write one every frame); one within rounding of it is kept as it is.
inline glm::quat unit_rotation(const glm::quat& q) noexcept {
    const float d = glm::dot(q, q);
    return d > 1.f - 4e-7f && d < 1.f + 4e-7f ? q : glm::normalize(q);
}

class Transform : public Component {
public:
    std::string_view type_name() const override { return "Transform"; }

    // --- local ---
    const glm::vec3& local_position() const noexcept { return local_position_; }
    void set_local_position(const glm::vec3& p) noexcept {
        local_position_ = p;
        mark_moved();
    }
    const glm::quat& local_rotation() const noexcept { return local_rotation_; }
    void set_local_rotation(const glm::quat& q) noexcept {
        local_rotation_ = unit_rotation(q);
        mark_moved();
    }
    // For a q already at unit length to within a float's rounding, stored without the check
    // (tweens writing rotations they build from unit parts every frame).
    void set_unit_local_rotation(const glm::quat& q) noexcept {
        local_rotation_ = q;
        mark_moved();
    }
    glm::vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const glm::vec3& degrees) {
        local_rotation_ = quat_from_euler(degrees);
        mark_moved();
    }
    const glm::vec3& local_scale() const noexcept { return local_scale_; }
    void set_local_scale(const glm::vec3& s) noexcept {
        local_scale_ = s;
        mark_moved();
    }

    // --- world ---
    glm::vec3 position() const;
    // Roots inline: tweens and controllers set them every frame.
    void set_position(const glm::vec3& world_position) {
        if (parent_) return set_position_below(world_position);
        local_position_ = world_position;
        mark_moved();
    }
    glm::quat rotation() const;
    void set_rotation(const glm::quat& world_rotation) {
        if (parent_) return set_rotation_below(world_rotation);
        local_rotation_ = unit_rotation(world_rotation);
        mark_moved();
    }
    void set_unit_rotation(const glm::quat& world_rotation) {
        if (parent_) return set_rotation_below(world_rotation);
        local_rotation_ = world_rotation;
        mark_moved();
    }
    glm::vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    glm::vec3 lossy_scale() const;
    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 transform_point(const glm::vec3& local_point) const;
    glm::vec3 inverse_transform_point(const glm::vec3& world_point) const;
    glm::vec3 transform_direction(const glm::vec3& local_direction) const;

    void translate(const glm::vec3& delta_world) { set_position(position() + delta_world); }
    // Rotates by Euler degrees about the object's own axes.
    void rotate_local(const glm::vec3& degrees) {
        local_rotation_ = glm::normalize(local_rotation_ * quat_from_euler(degrees));
        mark_moved();
    }
    // Turns forward towards a world point, keeping up as close to world up as it can.
    void look_at(const glm::vec3& world_point, const glm::vec3& world_up = {0, 1, 0});

    // --- hierarchy ---
    Transform* parent() const noexcept { return parent_; }
    // Keeps the world placement by default, as a designer dragging an object would expect.
    void set_parent(Transform* new_parent, bool keep_world_placement = true);
    Transform* root();
    int child_count() const noexcept { return int(children_.size()); }
    // Throws std::out_of_range naming the object and the index.
    Transform& child(int index) const;
    // A direct child by name, or a path "a/b/c" of names; nullptr when absent.
    Transform* find(std::string_view name_or_path) const;
    const std::vector<Transform*>& children() const noexcept { return children_; }
    bool is_child_of(const Transform& ancestor) const;

    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_first_sibling() { set_sibling_index(0); }
    void set_as_last_sibling() { set_sibling_index(INT32_MAX); }

    ~Transform() override;

    // Change marks: while the world tracks them (its physics does), a transform whose local
    // placement or parent changes goes once on the world's list of moved transforms; whoever
    // syncs from that list takes the marks off. What hangs below a moved transform moved too.
    // A leaf with no body on it has nothing to sync and stays off the list (animated legs).
    bool moved() const noexcept { return moved_; }
    // The physics' first body on this object (its own bookkeeping).
    void* physics_link = nullptr;

private:
    // Beside the physics link: the physics sync reads both for every transform below one that
    // moved, most of them leaves, and one cache line then serves a leaf.
    std::vector<Transform*> children_;

    friend class World;
    friend class GameObject;

    void mark_moved() noexcept {
        if (!moved_ && (physics_link || !children_.empty())) note_moved();
    }
    void note_moved() noexcept;
    // By value: in registers, so the inline setters need not store what they were given.
    void set_position_below(glm::vec3 world_position);
    void set_rotation_below(glm::quat world_rotation);

    glm::vec3 local_position_{0.f};
    glm::quat local_rotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 local_scale_{1.f};
    Transform* parent_ = nullptr;
    World* world_ = nullptr; // its object's, at hand for the change marks
    bool moved_ = false;
    std::uint32_t moved_index_ = 0; // in the world's list while moved_
};

} // namespace engine
