#pragma once
// An upright capsule moved by calls, not by the simulation: move() slides along walls and
// slopes, climbs steps up to `step_offset`, rests on terrain without sinking into it, and
// reports what it touched. It falls only when its caller moves it down (its own gravity).
// For ray casts and overlaps it is a capsule collider like any other.

#include <cstdint>

#include "engine/physics/collider.hpp"

namespace engine {

enum class CollisionFlags : std::uint8_t { none = 0, sides = 1, above = 2, below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) noexcept {
    return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) noexcept {
    return CollisionFlags(std::uint8_t(a) & std::uint8_t(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) noexcept { return a = a | b; }
constexpr bool any(CollisionFlags f) noexcept { return f != CollisionFlags::none; }

class CharacterController : public Collider {
public:
    std::string_view type_name() const override { return "CharacterController"; }
    ColliderType collider_type() const noexcept override { return ColliderType::character; }

    float radius = 0.5f;
    float height = 2.f;        // end to end
    float step_offset = 0.3f;  // highest ledge it walks up onto
    float slope_limit = 45.f;  // degrees; steeper ground stops it like a wall
    float skin_width = 0.02f;  // gap kept from obstacles

    // Moves by `delta` (world units), colliding on the way. An inactive controller stays put.
    CollisionFlags move(const glm::vec3& delta);
    // Whether the last move touched ground below.
    bool is_grounded() const noexcept { return any(flags_ & CollisionFlags::below); }
    CollisionFlags collision_flags() const noexcept { return flags_; }
    // Displacement of the last move over the frame time.
    glm::vec3 velocity() const noexcept { return velocity_; }

private:
    friend class Physics;
    CollisionFlags flags_ = CollisionFlags::none;
    glm::vec3 velocity_{0.f};
};

} // namespace engine
