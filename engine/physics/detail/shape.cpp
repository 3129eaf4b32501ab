/*
 * Turns a collider and its object's pose into plain world-space shape data, then computes boxes,
 * ray hits and sphere overlaps from that data. The usual path is world_pose, then world_shape,
 * then one of the tests, which switch on the shape's type. Characters share the capsule code,
 * differing only in how world_shape sizes and orients them. Terrain gets an origin and a bounding
 * box here, but the ray and overlap tests answer false for it.
 */
#include "engine/physics/detail/shape.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/terrain_collider.hpp"

namespace engine::detail {

Pose world_pose(const Transform& t) {
    Pose p{t.local_position(), t.local_rotation(), t.local_scale()};
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        // Each parent scales, then rotates, then shifts the position so far. A child at x = 1
        // under an unrotated parent with scale 2 and position 10 lands at 1 * 2 + 10 = 12.
        p.position = up->local_rotation() * (up->local_scale() * p.position) + up->local_position();
        p.rotation = up->local_rotation() * p.rotation;
        // Scales multiply per axis without regard to rotation, so the skew of a rotated child
        // under an unevenly scaled parent is not represented.
        p.scale = up->local_scale() * p.scale;
    }
    return p;
}

namespace {

glm::vec3 axis_vector(int axis) {
    glm::vec3 v(0.f);
    v[std::clamp(axis, 0, 2)] = 1.f;
    return v;
}

float max3(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

glm::vec3 closest_on_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of zero length, such as a capsule squeezed to a sphere, would divide by zero; t =
    // 0 returns its single point.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return a + ab * t;
}

bool ray_sphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float max_t, float& t) {
    glm::vec3 oc = o - c;
    // With d of unit length, the hits solve t * t + 2 * b * t + c2 = 0. From 5 units away, aimed
    // at the centre of a sphere of radius 1: c2 = 24, b = -5, h = 1, and the nearer root is 5 - 1
    // = 4.
    float c2 = glm::dot(oc, oc) - r * r;
    if (c2 < 0) return false; // starts inside
    float b = glm::dot(oc, d);
    if (b > 0) return false;  // outside and pointing away
    float h = b * b - c2;
    if (h < 0) return false;
    float hit = -b - std::sqrt(h);
    // Rounding can push a start on the surface slightly behind the origin.
    if (hit < 0) hit = 0;
    if (hit > max_t) return false;
    t = hit;
    return true;
}

bool ray_capsule(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float max_t, float& t, glm::vec3& n) {
    const glm::vec3 &a = s.a, &b = s.b;
    const float r = s.radius;
    {
        // Rejects a start inside the whole capsule first, since the separate side and cap tests
        // below could otherwise report a surface that lies within it.
        glm::vec3 q = closest_on_segment(o, a, b);
        glm::vec3 oq = o - q;
        if (glm::dot(oq, oq) < r * r) return false;
    }
    float best = max_t;
    bool found = false;
    // The side: the infinite cylinder, kept where the hit lies between the sphere centres.
    glm::vec3 ba = b - a;
    float baba = glm::dot(ba, ba);
    if (baba > 1e-12f) {
        glm::vec3 oa = o - a;
        float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
        float k2 = baba - bard * bard;
        // A ray nearly parallel to the axis would divide by almost zero; it can only enter through
        // a cap, so the spheres settle it.
        if (k2 > 1e-9f * baba) {
            float k1 = baba * glm::dot(oa, d) - baoa * bard;
            float k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
            float h = k1 * k1 - k2 * k0;
            if (h >= 0) {
                // The quadratic is scaled by baba to avoid normalizing the axis. With a = (0, -1,
                // 0), b = (0, 1, 0), r = 1 and a ray from (5, 0, 0) along -x: k2 = 4, k1 = -20, k0
                // = 96, h = 16, so hit = (20 - 4) / 4 = 4. There y = 2, inside 0 to 4, so the side
                // counts.
                float hit = (-k1 - std::sqrt(h)) / k2;
                float y = baoa + hit * bard;
                if (hit >= 0 && hit <= best && y > 0 && y < baba) {
                    best = hit;
                    found = true;
                }
            }
        }
    }
    float hit;
    // Passing best as the limit lets a cap replace the side hit only when it is no farther away.
    if (ray_sphere(o, d, a, r, best, hit)) best = hit, found = true;
    if (ray_sphere(o, d, b, r, best, hit)) best = hit, found = true;
    if (!found) return false;
    t = best;
    glm::vec3 p = o + d * t;
    glm::vec3 out = p - closest_on_segment(p, a, b);
    float len = glm::length(out);
    n = len > 1e-9f ? out / len : -d;
    return true;
}

bool ray_box(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float max_t, float& t, glm::vec3& n) {
    // Works in the box's own axes, where the faces are axis-aligned slabs. The conjugate undoes
    // the rotation because the quaternion is unit length.
    glm::quat inv = glm::conjugate(s.rotation);
    glm::vec3 lo = inv * (o - s.center), ld = inv * d;
    const glm::vec3& h = s.half_extents;
    if (std::abs(lo.x) < h.x && std::abs(lo.y) < h.y && std::abs(lo.z) < h.z) return false;
    float t_near = -1.f, t_far = max_t;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces cannot cross them, so it either lies between them
        // or misses the box.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h[i] || lo[i] > h[i]) return false;
            continue;
        }
        float inv_d = 1.f / ld[i];
        float t1 = (-h[i] - lo[i]) * inv_d, t2 = (h[i] - lo[i]) * inv_d;
        float face = -1.f; // entering through the negative face
        if (t1 > t2) std::swap(t1, t2), face = 1.f;
        // The ray is inside the box only after entering the last slab, so the largest entry
        // distance wins and its axis gives the normal. With lo.x = -5, h.x = 1 and ld.x = 1, x is
        // entered at 4 and left at 6.
        if (axis < 0 || t1 > t_near) {
            t_near = t1;
            axis = i;
            sign = face;
        }
        t_far = std::min(t_far, t2);
    }
    if (axis < 0 || t_near < 0 || t_near > t_far) return false;
    t = t_near;
    glm::vec3 ln(0.f);
    ln[axis] = sign;
    n = s.rotation * ln;
    return true;
}

} // namespace

WorldShape world_shape(const Collider& c, const Pose& pose) {
    WorldShape s;
    s.type = c.collider_type();
    s.rotation = pose.rotation;
    s.center = pose.position + pose.rotation * (pose.scale * c.center);
    switch (s.type) {
    case ColliderType::box: {
        const auto& box = static_cast<const BoxCollider&>(c);
        s.half_extents = glm::abs(box.size * pose.scale) * 0.5f;
        break;
    }
    case ColliderType::sphere:
        s.radius = std::abs(static_cast<const SphereCollider&>(c).radius) * max3(pose.scale);
        break;
    case ColliderType::capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = std::clamp(cap.direction, 0, 2);
        glm::vec3 sc = glm::abs(pose.scale);
        // The cross-section stays round under uneven scale by taking the larger factor. With scale
        // (2, 3, 1), axis y, radius 0.5 and height 2, the radius becomes 1 and half_segment 2 * 3
        // * 0.5 - 1 = 2.
        float across = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
        s.radius = std::abs(cap.radius) * across;
        // A height below the diameter leaves no straight part, and the capsule becomes a sphere.
        s.half_segment = std::max(0.f, std::abs(cap.height) * sc[axis] * 0.5f - s.radius);
        s.axis = pose.rotation * axis_vector(axis);
        break;
    }
    case ColliderType::character: {
        const auto& cc = static_cast<const CharacterController&>(c);
        glm::vec3 sc = glm::abs(pose.scale);
        s.radius = std::abs(cc.radius) * std::max(sc.x, sc.z);
        s.half_segment = std::max(0.f, std::abs(cc.height) * sc.y * 0.5f - s.radius);
        s.axis = glm::vec3(0, 1, 0); // always upright
        s.rotation = glm::quat(1, 0, 0, 0);
        break;
    }
    case ColliderType::terrain:
        s.center = pose.position;
        s.rotation = glm::quat(1, 0, 0, 0);
        break;
    }
    s.a = s.center - s.axis * s.half_segment;
    s.b = s.center + s.axis * s.half_segment;
    return s;
}

Bounds shape_bounds(const WorldShape& s, const Collider& c) {
    switch (s.type) {
    case ColliderType::box: {
        glm::mat3 m = glm::mat3_cast(s.rotation);
        glm::vec3 e(0.f);
        // Each rotated half axis adds its absolute reach. A box with half sizes of 1 turned 45
        // degrees about y reaches about 1.41 in x and z.
        for (int i = 0; i < 3; ++i) e += glm::abs(m[i]) * s.half_extents[i];
        return {s.center, e};
    }
    case ColliderType::sphere:
        return {s.center, glm::vec3(s.radius)};
    case ColliderType::capsule:
    case ColliderType::character:
        return {s.center, glm::abs(s.axis) * s.half_segment + glm::vec3(s.radius)};
    case ColliderType::terrain: {
        const auto& t = static_cast<const TerrainCollider&>(c);
        glm::vec3 size = t.size();
        float lo = t.min_height(), hi = t.max_height();
        // The terrain's origin is its low x, low z corner, not its middle, and heights are offsets
        // from it.
        glm::vec3 mn = s.center + glm::vec3(0, lo, 0);
        glm::vec3 mx = s.center + glm::vec3(size.x, hi, size.z);
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
    }
    return {};
}

bool ray_shape(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float max_t, float& t, glm::vec3& n) {
    switch (s.type) {
    case ColliderType::box:
        return ray_box(s, o, d, max_t, t, n);
    case ColliderType::sphere:
        if (!ray_sphere(o, d, s.center, s.radius, max_t, t)) return false;
        n = glm::normalize(o + d * t - s.center);
        return true;
    case ColliderType::capsule:
    case ColliderType::character:
        return ray_capsule(s, o, d, max_t, t, n);
    case ColliderType::terrain:
        return false; // the terrain answers for itself
    }
    return false;
}

bool sphere_overlaps(const WorldShape& s, const glm::vec3& c, float r) {
    switch (s.type) {
    case ColliderType::box: {
        glm::vec3 lp = glm::conjugate(s.rotation) * (c - s.center);
        // Clamping gives the box point nearest the centre. A centre inside is its own nearest
        // point, so the distance is 0 and it overlaps.
        glm::vec3 q = glm::clamp(lp, -s.half_extents, s.half_extents);
        glm::vec3 dq = lp - q;
        return glm::dot(dq, dq) <= r * r;
    }
    case ColliderType::sphere: {
        glm::vec3 dc = c - s.center;
        float rr = r + s.radius;
        // Squared distances avoid a root, and exact touching counts as overlap.
        return glm::dot(dc, dc) <= rr * rr;
    }
    case ColliderType::capsule:
    case ColliderType::character: {
        glm::vec3 dq = c - closest_on_segment(c, s.a, s.b);
        float rr = r + s.radius;
        return glm::dot(dq, dq) <= rr * rr;
    }
    case ColliderType::terrain:
        return false;
    }
    return false;
}

} // namespace engine::detail
