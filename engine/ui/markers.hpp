#pragma once
// Markers on the overlay's controls that the window, the renderer and the bots act on.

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

// The play screen's pause button: Escape presses it, and while it is shown the view is the
// player's to turn (the desktop captures the pointer).
class PauseButtonMarker final : public Marker<PauseButtonMarker> {
public:
    std::string_view type_name() const override { return "PauseButtonMarker"; }
};

// The zoom slider: the wheel and the scope button move it.
class ZoomSliderMarker final : public Marker<ZoomSliderMarker> {
public:
    std::string_view type_name() const override { return "ZoomSliderMarker"; }
};

// The button that shows and hides the map.
class MapButtonMarker final : public Marker<MapButtonMarker> {
public:
    std::string_view type_name() const override { return "MapButtonMarker"; }
};

// A page's own way back (the pause page's resume among them): Escape presses it.
class BackButtonMarker final : public Marker<BackButtonMarker> {
public:
    std::string_view type_name() const override { return "BackButtonMarker"; }
};

// Something the player reads with the pointer free (a briefing): while it is shown the
// desktop leaves the pointer uncaptured.
class PointerFreeMarker final : public Marker<PointerFreeMarker> {
public:
    std::string_view type_name() const override { return "PointerFreeMarker"; }
};

} // namespace engine
