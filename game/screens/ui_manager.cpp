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
    const bool in_menu = engine::world().scenes().current_index() == menu_scene;
    if (in_menu && GameManager::Instance().gameStatus == GAME_STATUS::SELECTION)
        ui.Show(SCREEN_NAME::LEVEL_SELECTION);
    else if (in_menu || ui.GetUI(SCREEN_NAME::MAIN_MENU))
        ui.Show(SCREEN_NAME::MAIN_MENU);
    // A scene without a main menu (the gameplay scene) opens on the page its own start shows:
    // asking it for one would fail and take the opening page as the one to go back to.
}

UIScreen* UIManager::GetUI(SCREEN_NAME sName) const {
    for (const auto& s : UI_LIST)
        if (UIScreen* screen = s.get(); screen && screen->Name == sName) return screen;
    return nullptr;
}

void UIManager::Show(SCREEN_NAME sName) {
    LastScreen = CurrentScreen;
    UIScreen* found = GetUI(sName);
    if (!found) {
        engine::log::error(std::string("No screen named ") + screen_name_text(sName) + " in " + game_object().path());
        return;
    }
    CurrentScreen = found->Name;
    if (UIScreen* last = GetUI(LastScreen)) last->HideScreen();
    found->game_object().set_active(true);
    if (engine::log::enabled(engine::LogLevel::debug))
        engine::log::debug(std::string("Screen shown: ") + screen_name_text(sName));
}

} // namespace game
