#pragma once
// The settings panel: sound, music, controls and difficulty, for this run only (nothing is
// stored). Beside it, the toggle that plays an actor, and a holder of a button's pictures.

#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/widgets/actor.hpp"

namespace game {

// Labels of the choices 1, 2 and 3.
const char* mode_label(int mode);
const char* controls_label(int controls);

class SettingsMenu : public engine::Component {
public:
    engine::Ref<engine::Text> controllerText;
    engine::Ref<engine::Text> modeText;
    std::shared_ptr<const engine::Sprite> onSprite;
    std::shared_ptr<const engine::Sprite> offSprite;
    engine::Ref<engine::Image> soundImage;
    engine::Ref<engine::Image> musicImage;
    std::int32_t modeNumber = 1;
    std::int32_t controllerNumber = 1;
    // The switches that carry the sound and music handlers; set to the real state on show.
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> musicToggle;

    // Both show the game's real settings: the panel may come up in a menu loaded afresh after
    // a level, or after the settings changed elsewhere.
    void on_enabled() override;
    void on_first_run() override;

    void OnSoundIndicatorButton();
    void OnMusicIndicatorButton();
    void OnControlsIndicatorButton();
    void OnModeIndicatorButton();
    void OnMenuButton();
    void OnBackButton();

private:
    void show_state();
    bool showing_state_ = false; // the switches' own handlers stay out while they are set
};

class SettingButton : public engine::Component {
public:
    engine::Ref<Actor> ToggleButtonActor;

    void OnToggleSet(bool value);
};

class SettingsItem : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> normalSprite;
    std::shared_ptr<const engine::Sprite> selectedSprite;
    engine::Ref<engine::Image> buttonImage;
};

} // namespace game
