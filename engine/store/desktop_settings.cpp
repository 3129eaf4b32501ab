/*
 * Moves the desktop's choices between a DesktopSettings and the settings store. read() starts from
 * the struct's defaults and judges each entry by itself, so a bad one leaves the others alone;
 * write() stores them under the same keys.
 */
#include "engine/store/desktop_settings.hpp"

namespace engine {
namespace {

// Out of range gives the fallback, not the nearest limit: a stored sensitivity of 500 reads as
// 100, not 400.
std::int32_t in_range_or(const SettingsStore& store, const char* key, std::int32_t lo, std::int32_t hi,
                         std::int32_t fallback) {
    if (!store.has_key(key)) return fallback;
    const std::int32_t v = store.get_int(key, fallback);
    return v < lo || v > hi ? fallback : v;
}

// The cases match the enum's values, which write() stores by a cast. Casting back would let a
// stored 60 through as a value with no name; here it becomes Auto.
RenderScale render_scale_from(std::int32_t v) {
    switch (v) {
    case 100: return RenderScale::Full;
    case 75: return RenderScale::ThreeQuarters;
    case 50: return RenderScale::Half;
    default: return RenderScale::Auto;
    }
}

} // namespace

DesktopSettings DesktopSettings::read(const SettingsStore& store) {
    DesktopSettings s;
    s.look_sensitivity_percent = in_range_or(store, LOOK_SENSITIVITY_KEY, min_sensitivity_percent,
                                             max_sensitivity_percent, s.look_sensitivity_percent);
    s.invert_look = store.get_bool(INVERT_LOOK_KEY, false);
    s.scope_toggle = store.get_bool(SCOPE_TOGGLE_KEY, false);
    s.master_volume = in_range_or(store, MASTER_VOLUME_KEY, 0, 100, s.master_volume);
    s.music_volume = in_range_or(store, MUSIC_VOLUME_KEY, 0, 100, s.music_volume);
    s.effects_volume = in_range_or(store, EFFECTS_VOLUME_KEY, 0, 100, s.effects_volume);
    s.render_scale = render_scale_from(store.get_int(RENDER_SCALE_KEY, 0));
    return s;
}

void DesktopSettings::write(SettingsStore& store) const {
    // Named so that it lives to the end of the function and spans every set below.
    SettingsStore::WriteGroup group(store);
    store.set_int(LOOK_SENSITIVITY_KEY, look_sensitivity_percent);
    store.set_bool(INVERT_LOOK_KEY, invert_look);
    store.set_bool(SCOPE_TOGGLE_KEY, scope_toggle);
    store.set_int(MASTER_VOLUME_KEY, master_volume);
    store.set_int(MUSIC_VOLUME_KEY, music_volume);
    store.set_int(EFFECTS_VOLUME_KEY, effects_volume);
    store.set_int(RENDER_SCALE_KEY, static_cast<std::int32_t>(render_scale));
}

} // namespace engine
