#pragma once
// Markers on the overlay's controls that the window and the renderer act on.

#include <string_view>

#include "engine/core/marker.hpp"

namespace engine {

// The sign shown while the player aims through the scope: the renderer draws the scope
// (its vignette in the sign's image colour) while it is shown.
class ScopeSignMarker final : public Marker<ScopeSignMarker> {
public:
    std::string_view type_name() const override { return "ScopeSignMarker"; }
};

// The button a fire key or a click on the world presses.
class FireButtonMarker final : public Marker<FireButtonMarker> {
public:
    std::string_view type_name() const override { return "FireButtonMarker"; }
};

} // namespace engine
