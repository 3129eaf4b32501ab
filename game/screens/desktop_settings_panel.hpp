#pragma once
// The desktop's own settings, one page beside the settings panel: mouse look speed, inverted
// look, holding or toggling the scope, master, music and effects volume, and how finely the
// 3D view is drawn. Each change is in force at once (engine::set_desktop_settings, which the
// window reads) and is stored under the desktop's own keys once the player lets go of it, or
// when the page closes. The panel's sound and music indicators keep their own rule: nothing of
// them is stored.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/store/desktop_settings.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace game {

// The words each choice shows.
const char* render_scale_label(engine::RenderScale scale);
engine::RenderScale next_render_scale(engine::RenderScale scale);

class DesktopSettingsPanel : public engine::Component {
public:
    std::string_view type_name() const override { return "DesktopSettingsPanel"; }

    engine::Ref<engine::GameObject> settingsPanel; // shown again by Back
    engine::Ref<engine::Slider> lookSlider, masterSlider, musicSlider, effectsSlider;
    engine::Ref<engine::Text> lookValue, masterValue, musicValue, effectsValue;
    engine::Ref<engine::Text> invertValue, scopeValue, scaleValue;

    void on_enabled() override;
    void on_frame() override;
    void on_disabled() override;

    // From the settings panel: this page in its place.
    void Open();
    void OnBackButton();
    void OnLookSensitivity(float percent);
    void OnInvertLook();
    void OnScopeMode();
    void OnMasterVolume(float percent);
    void OnMusicVolume(float percent);
    void OnEffectsVolume(float percent);
    void OnRenderScale();

    const engine::DesktopSettings& settings() const noexcept { return settings_; }

private:
    void changed();
    void save();
    void show();

    engine::DesktopSettings settings_;
    bool unsaved_ = false;
    double changed_at_ = 0; // real seconds
};

} // namespace game
