/*
 * Puts a moved slider or pressed button into force at once but delays its write to the store. The
 * handlers alter settings_ and call changed, which hands the settings to the engine, marks them
 * unsaved, restarts the wait and redraws the page. on_frame saves once the wait has run out, and
 * on_disabled saves whatever is still waiting. Open and OnBackButton swap this page with the
 * settings panel.
 */
#include "game/screens/desktop_settings_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/desktop_settings_feed.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/game_manager.hpp"

namespace game {

namespace {
// A slider is let go of (or held still) this long before its value is stored: a drag does not
// write the store at every step.
constexpr double store_after_seconds = 0.5;

// Rounds first, then limits: with 0 to 100, 49.6 gives 50 and 104.6 gives 105, then 100.
std::int32_t whole(float v, std::int32_t lo, std::int32_t hi) {
    return std::clamp(std::int32_t(std::lround(v)), lo, hi);
}
void set_label(const engine::Ref<engine::Text>& label, const std::string& words) {
    if (engine::Text* t = label.get()) t->set_text(words);
}
// Set without notifying, because show runs inside changed, which the slider handlers call: a
// notification would lead back into them.
void set_slider(const engine::Ref<engine::Slider>& slider, std::int32_t value) {
    if (engine::Slider* s = slider.get()) s->set_value_without_notify(float(value));
}
std::string percent(std::int32_t v) { return std::to_string(v) + " %"; }
} // namespace

const char* render_scale_label(engine::RenderScale scale) {
    switch (scale) {
    case engine::RenderScale::Auto: return "AUTO";
    case engine::RenderScale::Full: return "100 %";
    case engine::RenderScale::ThreeQuarters: return "75 %";
    case engine::RenderScale::Half: return "50 %";
    }
    // Reached only by a value outside the four choices, which shows as an empty label.
    return "";
}

// The button steps through the choices in a ring: Auto, Full, ThreeQuarters, Half, then Auto
// again. An unknown value also goes to Auto.
engine::RenderScale next_render_scale(engine::RenderScale scale) {
    switch (scale) {
    case engine::RenderScale::Auto: return engine::RenderScale::Full;
    case engine::RenderScale::Full: return engine::RenderScale::ThreeQuarters;
    case engine::RenderScale::ThreeQuarters: return engine::RenderScale::Half;
    case engine::RenderScale::Half: return engine::RenderScale::Auto;
    }
    return engine::RenderScale::Auto;
}

void DesktopSettingsPanel::on_enabled() {
    // While a change is waiting, the store still holds the older values, and reading them would
    // undo it.
    if (!unsaved_) settings_ = engine::DesktopSettings::read(engine::PlayerPrefs::store());
    show();
}

void DesktopSettingsPanel::on_frame() {
    // The main menu's settings switch brought the panel back over this page: the panel it is.
    if (engine::GameObject* panel = settingsPanel.get(); panel && panel->active_in_hierarchy()) {
        game_object().set_active(false);
        return;
    }
    // Each change restarts the wait: one at 10.0 s is due at 10.5 s, but another at 10.3 s moves
    // that to 10.8 s. Real time keeps the wait independent of the game's time scale.
    if (unsaved_ && world().time().real_time() - changed_at_ >= store_after_seconds) save();
}

void DesktopSettingsPanel::on_disabled() {
    if (unsaved_) save();
}

void DesktopSettingsPanel::save() {
    // With the flag cleared, closing the page after a timed save doesn't write the same values
    // again.
    unsaved_ = false;
    settings_.write(engine::PlayerPrefs::store());
}

void DesktopSettingsPanel::changed() {
    engine::set_desktop_settings(settings_);
    unsaved_ = true;
    changed_at_ = world().time().real_time();
    show();
}

void DesktopSettingsPanel::show() {
    set_slider(lookSlider, settings_.look_sensitivity_percent);
    set_slider(masterSlider, settings_.master_volume);
    set_slider(musicSlider, settings_.music_volume);
    set_slider(effectsSlider, settings_.effects_volume);
    set_label(lookValue, percent(settings_.look_sensitivity_percent));
    set_label(masterValue, percent(settings_.master_volume));
    set_label(musicValue, percent(settings_.music_volume));
    set_label(effectsValue, percent(settings_.effects_volume));
    set_label(invertValue, settings_.invert_look ? "ON" : "OFF");
    set_label(scopeValue, settings_.scope_toggle ? "TOGGLE" : "HOLD");
    set_label(scaleValue, render_scale_label(settings_.render_scale));
}

void DesktopSettingsPanel::Open() {
    play_button_sound();
    // The panel has to be off by this page's next frame, or on_frame would take it as brought back
    // and close the page.
    if (engine::GameObject* panel = settingsPanel.get()) panel->set_active(false);
    game_object().set_active(true);
}

void DesktopSettingsPanel::OnBackButton() {
    play_button_sound();
    // Closing the page also stores a change still waiting, through on_disabled.
    game_object().set_active(false);
    if (engine::GameObject* panel = settingsPanel.get()) panel->set_active(true);
}

void DesktopSettingsPanel::OnLookSensitivity(float v) {
    // The limits come from DesktopSettings, unlike the volumes' fixed 0 to 100.
    settings_.look_sensitivity_percent =
        whole(v, engine::DesktopSettings::min_sensitivity_percent, engine::DesktopSettings::max_sensitivity_percent);
    changed();
}

void DesktopSettingsPanel::OnInvertLook() {
    play_button_sound();
    settings_.invert_look = !settings_.invert_look;
    changed();
}

void DesktopSettingsPanel::OnScopeMode() {
    play_button_sound();
    settings_.scope_toggle = !settings_.scope_toggle;
    changed();
}

void DesktopSettingsPanel::OnMasterVolume(float v) {
    settings_.master_volume = whole(v, 0, 100);
    changed();
}

void DesktopSettingsPanel::OnMusicVolume(float v) {
    settings_.music_volume = whole(v, 0, 100);
    changed();
}

void DesktopSettingsPanel::OnEffectsVolume(float v) {
    settings_.effects_volume = whole(v, 0, 100);
    changed();
}

void DesktopSettingsPanel::OnRenderScale() {
    play_button_sound();
    settings_.render_scale = next_render_scale(settings_.render_scale);
    changed();
}

} // namespace game
