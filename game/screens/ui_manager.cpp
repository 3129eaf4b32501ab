/*
 * Switches between the screens of one scene, keeping the current and the last one by name.
 * Creation publishes the manager as GameManager::UI, which the first run and the pages' buttons
 * then use to call Show.
 */
#include "game/screens/ui_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"

namespace game {

namespace {
constexpr int menu_scene = 1;
}

void UIManager::on_created() {
    GameManager::UI = this;
    CurrentScreen = SCREEN_NAME::MAIN_MENU;
    LastScreen = SCREEN_NAME::MAIN_MENU;
}

void UIManager::on_first_run() {
    UIManager& ui = *GameManager::UI;
    if (engine::world().scenes().current_index() == menu_scene &&
        GameManager::Instance().gameStatus == GAME_STATUS::SELECTION)
        ui.Show(SCREEN_NAME::LEVEL_SELECTION);
    else if (ui.GetUI(SCREEN_NAME::MAIN_MENU))
        ui.Show(SCREEN_NAME::MAIN_MENU);
    // The gameplay scene holds no main menu: its level start shows the overlay, and asking for
    // the menu there would only log an error on every level.
}

UIScreen* UIManager::GetUI(SCREEN_NAME sName) const {
    // Empty references are passed over, and the first screen with a matching name wins.
    for (const auto& s : UI_LIST)
        if (UIScreen* screen = s.get(); screen && screen->Name == sName) return screen;
    return nullptr;
}

void UIManager::Show(SCREEN_NAME sName) {
    LastScreen = CurrentScreen;
    UIScreen* found = GetUI(sName);
    if (!found) {
        // An unknown name leaves the current screen up and CurrentScreen unchanged.
        engine::log::error(std::string("No screen named ") + screen_name_text(sName) + " in " + game_object().path());
        return;
    }
    // Set before the object is enabled, so the screen's own enabling code already finds itself
    // current.
    CurrentScreen = found->Name;
    if (UIScreen* last = GetUI(LastScreen)) last->HideScreen();
    found->game_object().set_active(true);
    if (engine::log::enabled(engine::LogLevel::debug))
        engine::log::debug(std::string("Screen shown: ") + screen_name_text(sName));
}

} // namespace game
