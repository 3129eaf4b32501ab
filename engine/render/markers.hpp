#pragma once
// Markers on what the renderer draws in a way of its own.

#include <string_view>

#include "engine/core/marker.hpp"

namespace engine {

// A bullet in flight: the renderer traces its path while time runs slow.
class BulletMarker final : public Marker<BulletMarker> {
public:
    std::string_view type_name() const override { return "BulletMarker"; }
};

} // namespace engine
