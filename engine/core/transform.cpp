/*
 * Computes world placement from the local values stored along a chain of parents, and turns world
 * values back into local ones when they are set. Nothing in world space is cached: each getter
 * walks or recurses up through parent_, so a change to a parent shows at once in what hangs below
 * it. Changes of parent go through the world, which owns the list of roots and runs the activation
 * hooks. Setters end by marking the transform as moved, for whoever syncs from the world's list.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

glm::quat quat_from_euler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz; // z first, then x, then y
}

namespace {
float wrap_degrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // Snaps values just short of a full turn to 0: -0.0002 becomes 359.9998 above and then 0, so
    // rounding noise around zero does not read as 360.
    if (d >= 359.9995f) d = 0.f;
    return d;
}
} // namespace

glm::vec3 euler_from_quat(const glm::quat& q) {
    // R = Ry * Rx * Rz; with R[row][col], sin(x) = -R[1][2].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[col][row]
    float r12 = m[2][1];
    // Rounding can push the entry slightly past 1, where asin returns NaN.
    float sx = std::clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]); // R02, R22
        z = std::atan2(m[0][1], m[1][1]); // R10, R11
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        z = 0;
        // With x at 90 degrees these entries are the sine and cosine of y - z, and at -90 degrees
        // those of y + z, so the whole turn survives in y.
        y = std::atan2(-m[0][2], m[0][0]); // -R20, R00
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

glm::mat4 Transform::local_to_world() const {
    glm::mat4 local = glm::translate(glm::mat4(1.f), local_position_) * glm::mat4_cast(local_rotation_) *
                      glm::scale(glm::mat4(1.f), local_scale_);
    return parent_ ? parent_->local_to_world() * local : local;
}

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const {
    // Up the chain by each parent's scale, rotation and offset: the same placement as the
    // matrices, without building one per level.
    glm::vec3 p = local_position_;
    for (const Transform* up = parent_; up; up = up->parent_)
        p = up->local_rotation_ * (up->local_scale_ * p) + up->local_position_;
    return p;
}

void Transform::set_position_below(glm::vec3 p) {
    local_position_ = parent_->inverse_transform_point(p);
    mark_moved();
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void Transform::set_rotation_below(glm::quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    mark_moved();
}

// Multiplies the scales axis by axis and ignores rotations, so under a rotated parent with uneven
// scale it is only an approximation.
glm::vec3 Transform::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

glm::vec3 Transform::transform_point(const glm::vec3& p) const { return glm::vec3(local_to_world() * glm::vec4(p, 1.f)); }

glm::vec3 Transform::inverse_transform_point(const glm::vec3& p) const {
    // Down from the root, undoing each level's offset, rotation and scale in turn: the
    // inverse of the matrices without building or inverting one per level.
    constexpr int most = 32;
    const Transform* chain[most];
    int n = 0;
    for (const Transform* up = this; up; up = up->parent_) {
        if (n == most) return glm::vec3(world_to_local() * glm::vec4(p, 1.f)); // deeper than anything we build
        chain[n++] = up;
    }
    glm::vec3 local = p;
    // The root was stored last, so counting n down visits the levels from the root to this
    // transform.
    while (n > 0) {
        const Transform& t = *chain[--n];
        // The conjugate equals the inverse only at unit length, which is why the rotation setters
        // normalize.
        local = (glm::conjugate(t.local_rotation_) * (local - t.local_position_)) / t.local_scale_;
    }
    return local;
}

glm::vec3 Transform::transform_direction(const glm::vec3& d) const { return rotation() * d; }

void Transform::look_at(const glm::vec3& target, const glm::vec3& world_up) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction; the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // When dir and up are parallel, as when looking straight up with the default up, their cross
    // product vanishes and cannot be normalized; z stands in.
    glm::vec3 up = std::abs(glm::dot(dir, glm::normalize(world_up))) > 0.9999f ? glm::vec3(0, 0, 1) : world_up;
    // Build a basis with +z forward, +y up, +x right (left-handed).
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 new_up = glm::cross(dir, right);
    glm::mat3 basis(right, new_up, dir);
    set_rotation(glm::quat_cast(basis));
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // A cycle would make every walk up parent_ endless, so it is refused before anything changes.
    if (new_parent && (new_parent == this || new_parent->is_child_of(*this)))
        throw std::invalid_argument("cannot parent " + game_object().path() + " under its own descendant");
    // Read before the move, because these getters go through parent_, which reparent() replaces.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossy_scale();
    game_object().world().reparent(game_object(), new_parent ? &new_parent->game_object() : nullptr);
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossy_scale() : glm::vec3(1.f);
        // A world scale of 6 under a parent scale of 2 gives a local 3; a parent scale of 0 cannot
        // be divided out, so the world value is taken as it is.
        for (int i = 0; i < 3; ++i) local_scale_[i] = ps[i] != 0 ? ws[i] / ps[i] : ws[i];
    }
    mark_moved();
}

Transform::~Transform() {
    // The world's list holds plain pointers, so a marked transform must take itself out before its
    // memory goes.
    if (moved_) world_->forget_moved(*this);
}

void Transform::note_moved() noexcept { world_->note_moved(*this); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw std::out_of_range(game_object().path() + " has no child " + std::to_string(index) + " (it has " +
                                std::to_string(children_.size()) + ")");
    return *children_[std::size_t(index)];
}

// Descends one name at a time and takes the first child that matches, without going back to try a
// later sibling of the same name. An empty path yields nullptr, not this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->game_object().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::is_child_of(const Transform& ancestor) const {
    for (Transform* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

int Transform::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : game_object().world().root_transforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : int(it - list.begin());
}

void Transform::set_sibling_index(int index) {
    auto& list = parent_ ? parent_->children_ : game_object().world().root_transforms_mutable();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped against the list after this transform has left it: among three siblings, index 2 or
    // anything larger puts it last.
    std::size_t at = index < 0 ? 0 : std::min(std::size_t(index), list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), this);
}

} // namespace engine
