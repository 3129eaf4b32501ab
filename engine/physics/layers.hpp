#pragma once
// Layers and masks: 32 layers, one mask bit each. Layer 2 holds objects that ray casts skip
// unless a mask asks for it.

#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

namespace layers {
inline constexpr int ignore_raycast = 2;
inline constexpr LayerMask all = 0xFFFFFFFFu;
inline constexpr LayerMask none = 0u;
inline constexpr LayerMask default_raycast = all & ~(LayerMask(1) << ignore_raycast);
constexpr LayerMask bit(int layer) noexcept { return layer >= 0 && layer < 32 ? LayerMask(1) << layer : 0u; }
} // namespace layers

// Whether a query reports trigger colliders; use_global follows Physics::queries_hit_triggers().
enum class QueryTriggers : std::uint8_t { use_global, ignore, collide };

} // namespace engine
