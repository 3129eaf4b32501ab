/*
 * Keeps the settings panel in step with the state it controls: sound and difficulty live in
 * GameManager, music in the audio system's paused flag, and the controls choice in the panel
 * itself. show_state copies that state into pictures, labels and switches; the button handlers go
 * the other way. Setting a switch can call those same handlers, so showing_state_ makes them
 * return at once while show_state is at work.
 */
#include "game/screens/settings_menu.hpp"

#include "engine/audio/audio_system.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

namespace {
// Cycles 1, 2, 3, 1. The input must lie in 1 to 3, since only 3 itself wraps.
int next_choice(int n) { return n == 3 ? 1 : n + 1; }

void show_picture(const engine::Ref<engine::Image>& image, const std::shared_ptr<const engine::Sprite>& sprite) {
    if (engine::Image* i = image.get()) i->set_sprite(sprite);
}
void set_label(const engine::Ref<engine::Text>& label, const char* words) {
    if (engine::Text* t = label.get()) t->set_text(words);
}
} // namespace

// A number outside 1 to 3 gives an empty label, not an error.
const char* mode_label(int mode) {
    switch (mode) {
    case 1: return "EASY";
    case 2: return "NORMAL";
    case 3: return "HARD";
    }
    return "";
}

const char* controls_label(int controls) {
    switch (controls) {
    case 1: return "ARCADE";
    case 2: return "SINGLE";
    case 3: return "MULTIPLE";
    }
    return "";
}

void SettingsMenu::on_enabled() { show_state(); }
void SettingsMenu::on_first_run() { show_state(); }

void SettingsMenu::show_state() {
    GameManager& gm = GameManager::Instance();
    const bool music = !engine::audio().paused();
    show_picture(soundImage, gm.isSound ? onSprite : offSprite);
    show_picture(musicImage, music ? onSprite : offSprite);
    // A mode outside 1 to 3 is not taken over, so the panel keeps its own number and a label to
    // show.
    if (gm.mode >= 1 && gm.mode <= 3) modeNumber = gm.mode;
    set_label(modeText, mode_label(modeNumber));
    set_label(controllerText, controls_label(controllerNumber));
    // Through their events, so that whatever else follows a switch (its light) follows too.
    struct Showing {
        bool& on;
        explicit Showing(bool& flag) : on(flag) { on = true; }
        // Runs on each way out, an exception included. A flag left set would make the sound and
        // music buttons ignore later presses.
        ~Showing() { on = false; }
    } showing(showing_state_);
    if (engine::Toggle* t = soundToggle.get()) t->set_is_on(gm.isSound);
    if (engine::Toggle* t = musicToggle.get()) t->set_is_on(music);
}

void SettingsMenu::OnSoundIndicatorButton() {
    if (showing_state_) return;
    // Asked for before isSound flips, so the click goes by the old state of the switch.
    play_button_sound();
    GameManager& gm = GameManager::Instance();
    if (gm.isSound) {
        show_picture(soundImage, offSprite);
        gm.isSound = false;
    } else {
        show_picture(soundImage, onSprite);
        gm.isSound = true;
    }
    // Every sound effect follows the switch, not only the clicks (which check the flag).
    engine::audio().set_muted(!gm.isSound);
}

void SettingsMenu::OnMusicIndicatorButton() {
    if (showing_state_) return;
    play_button_sound();
    engine::AudioSystem& audio = engine::audio();
    if (audio.paused()) {
        audio.set_paused(false);
        show_picture(musicImage, onSprite);
    } else {
        show_picture(musicImage, offSprite);
        audio.set_paused(true);
    }
}

void SettingsMenu::OnControlsIndicatorButton() {
    play_button_sound();
    controllerNumber = next_choice(controllerNumber);
    set_label(controllerText, controls_label(controllerNumber));
}

void SettingsMenu::OnModeIndicatorButton() {
    play_button_sound();
    modeNumber = next_choice(modeNumber);
    set_label(modeText, mode_label(modeNumber));
    // Stored in GameManager, so show_state finds the choice again when a new panel opens.
    GameManager::Instance().mode = modeNumber;
}

void SettingsMenu::OnMenuButton() {
    play_button_sound();
    GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
}

void SettingsMenu::OnBackButton() {
    play_button_sound();
    GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
}

void SettingButton::OnToggleSet(bool value) {
    Actor& actor = *ToggleButtonActor;
    if (value)
        actor.PerformActing();
    else
        actor.PerformReverseActing();
}

} // namespace game
