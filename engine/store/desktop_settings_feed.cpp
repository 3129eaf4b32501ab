/*
 * Keeps the settings in force and a counter that every set moves on, even one that changes
 * nothing, so readers compare versions, not values.
 */
#include "engine/store/desktop_settings_feed.hpp"

namespace engine {

namespace {
DesktopSettings current_settings;
std::uint64_t current_version = 0;
} // namespace

const DesktopSettings& desktop_settings() noexcept { return current_settings; }
std::uint64_t desktop_settings_version() noexcept { return current_version; }

void set_desktop_settings(const DesktopSettings& settings) noexcept {
    current_settings = settings;
    ++current_version;
}

} // namespace engine
