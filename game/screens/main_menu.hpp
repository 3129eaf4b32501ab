#pragma once
// The home page of the menu scene, and the page that chooses between free ride and missions.

#include "engine/core/object.hpp"
#include "game/screens/ui_screen.hpp"

namespace engine {
class GameObject;
}

namespace game {

// The store addresses the main menu opens.
inline constexpr const char* more_games_address = "market://search?q=pub:Velmor+Games";
inline constexpr const char* rate_us_address = "market://details?id=com.velmor.games.brannoch";

class MainMenu : public UIScreen {
public:
    engine::Ref<engine::GameObject> settingsObject; // the settings panel

    void on_enabled() override { UIScreen::on_enabled(); }

    void OnPlayButton();
    void OnMoreGamesbutton();
    void OnRateUsButton();
    void OnExitButton();
    void OnSettingsButton();
    // Click; show MODE_SELECTION. The menu's way to the mode page, which nothing else opens.
    void OnModeSelectionButton();
    // Click; show TROPHIES, the kills the player has made.
    void OnTrophiesButton();
};

class ModeSelection : public UIScreen {
public:
    void on_enabled() override; // and steps the interstitial counter, 0..6

    void OnFreeRideButton();
    void OnMissionButton();
    void OnBackButton();
    // Click; show MAIN_MENU: the page's way home, beside its back button to the gun shop.
    void OnMainMenuButton();
};

} // namespace game
