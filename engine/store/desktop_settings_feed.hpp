#pragma once
// The desktop settings in force in this run. The settings page sets them as the player
// changes them (and stores them with DesktopSettings::write); the window reads them again
// each time version() moves on, and hands them to the mouse look, the renderer and the mixer.
//
//     static std::uint64_t seen = 0;
//     if (engine::desktop_settings_version() != seen) { seen = ...; use(engine::desktop_settings()); }

#include <cstdint>

#include "engine/store/desktop_settings.hpp"

namespace engine {

const DesktopSettings& desktop_settings() noexcept;
// Starts at 0 and grows by one with every set_desktop_settings.
std::uint64_t desktop_settings_version() noexcept;
void set_desktop_settings(const DesktopSettings& settings) noexcept;

} // namespace engine
