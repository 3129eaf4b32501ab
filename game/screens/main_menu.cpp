/*
 * Handles the buttons of the home page and the mode page, mostly by playing the click and asking
 * the UIManager for another page. The mode page also writes GameMode, which separates a free ride,
 * sent straight to loading, from a mission, which goes through level selection first.
 */
#include "game/screens/main_menu.hpp"

#include "engine/app/application.hpp"
#include "engine/core/game_object.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

namespace {
void show(SCREEN_NAME name) { GameManager::UI->Show(name); }
} // namespace

void MainMenu::OnPlayButton() {
    play_button_sound();
    show(SCREEN_NAME::LEVEL_SELECTION);
}

void MainMenu::OnMoreGamesbutton() {
    play_button_sound();
    engine::Application::get().open_url(more_games_address);
}

void MainMenu::OnRateUsButton() {
    play_button_sound();
    engine::Application::get().open_url(rate_us_address);
}

void MainMenu::OnExitButton() {
    play_button_sound();
    engine::Application::get().quit();
}

void MainMenu::OnSettingsButton() {
    play_button_sound();
    // settingsObject has to be assigned, as it is dereferenced directly. The toggle reads the
    // state in the hierarchy, so a panel under an inactive parent counts as closed.
    engine::GameObject& panel = *settingsObject;
    panel.set_active(!panel.active_in_hierarchy());
}

void MainMenu::OnModeSelectionButton() {
    play_button_sound();
    show(SCREEN_NAME::MODE_SELECTION);
}

void MainMenu::OnTrophiesButton() {
    play_button_sound();
    show(SCREEN_NAME::TROPHIES);
}

void ModeSelection::on_enabled() {
    UIScreen::on_enabled();
    int& counter = GameManager::Instance().interstitialAdCounter;
    // Steps 0, 1, up to 6 and then back to 0, a cycle of seven showings.
    counter = counter < 6 ? counter + 1 : 0;
}

void ModeSelection::OnFreeRideButton() {
    play_button_sound();
    GameManager::Instance().GameMode = GAME_MODE::FREE_RIDE;
    show(SCREEN_NAME::LOADING);
}

void ModeSelection::OnMissionButton() {
    play_button_sound();
    // Stored before the page changes, so code run while the next page opens already sees the new
    // mode.
    GameManager::Instance().GameMode = GAME_MODE::LEVELS;
    show(SCREEN_NAME::LEVEL_SELECTION);
}

void ModeSelection::OnBackButton() {
    play_button_sound();
    show(SCREEN_NAME::SELECTION_MENU);
}

void ModeSelection::OnMainMenuButton() {
    play_button_sound();
    show(SCREEN_NAME::MAIN_MENU);
}

} // namespace game
