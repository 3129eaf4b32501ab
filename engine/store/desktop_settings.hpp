#pragma once
// The desktop's own choices: how the mouse looks, how the scope is held, how loud each kind of
// sound plays and how finely the 3D view is drawn. They live in the settings store under keys of
// their own, apart from the game's progress and from the settings page's sound and music
// indicators, whose state is not stored. A missing or out-of-range value reads as the default, so
// a damaged entry never leaves the game unplayable.

#include <cstdint>

#include "engine/store/settings_store.hpp"

namespace engine {

// How finely the 3D view is drawn, per side. Auto drops towards 50 % when frames run late and
// steps back up when there is headroom; the canvas is always drawn at full resolution.
enum class RenderScale : std::int32_t { Auto = 0, Full = 100, ThreeQuarters = 75, Half = 50 };

struct DesktopSettings {
    static constexpr const char* LOOK_SENSITIVITY_KEY = "DESKTOP_LOOK_SENSITIVITY";
    static constexpr const char* INVERT_LOOK_KEY = "DESKTOP_INVERT_LOOK";
    static constexpr const char* SCOPE_TOGGLE_KEY = "DESKTOP_SCOPE_TOGGLE";
    static constexpr const char* MASTER_VOLUME_KEY = "DESKTOP_MASTER_VOLUME";
    static constexpr const char* MUSIC_VOLUME_KEY = "DESKTOP_MUSIC_VOLUME";
    static constexpr const char* EFFECTS_VOLUME_KEY = "DESKTOP_EFFECTS_VOLUME";
    static constexpr const char* RENDER_SCALE_KEY = "DESKTOP_RENDER_SCALE";

    static constexpr std::int32_t min_sensitivity_percent = 10;
    static constexpr std::int32_t max_sensitivity_percent = 400;

    // Mouse look speed as a percentage of the game's default turn per mouse count.
    std::int32_t look_sensitivity_percent = 100;
    bool invert_look = false;
    // false: the right button holds the scope while pressed; true: each press toggles it.
    bool scope_toggle = false;
    // Volumes in percent, 0 to 100; music and effects are scaled by master.
    std::int32_t master_volume = 100;
    std::int32_t music_volume = 100;
    std::int32_t effects_volume = 100;
    RenderScale render_scale = RenderScale::Auto;

    // What the store holds, each value checked and defaulted on its own.
    static DesktopSettings read(const SettingsStore& store);
    // Writes every choice in one group, so a crash keeps the old page or the new one.
    void write(SettingsStore& store) const;
};

} // namespace engine
