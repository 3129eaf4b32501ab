/*
 * Maps a page value to its enumerator's name as constant text, with a fallback for values outside
 * the enumeration.
 */
#include "game/core/screen_name.hpp"

namespace game {

const char* screen_name_text(SCREEN_NAME name) {
    switch (name) {
    case SCREEN_NAME::MAIN_MENU: return "MAIN_MENU";
    case SCREEN_NAME::SELECTION_MENU: return "SELECTION_MENU";
    case SCREEN_NAME::GAME_PLAY: return "GAME_PLAY";
    case SCREEN_NAME::PAUSE: return "PAUSE";
    case SCREEN_NAME::GAME_OVER: return "GAME_OVER";
    case SCREEN_NAME::LEVEL_COMPLETE: return "LEVEL_COMPLETE";
    case SCREEN_NAME::LEVEL_SELECTION: return "LEVEL_SELECTION";
    case SCREEN_NAME::SETTINGS: return "SETTINGS";
    case SCREEN_NAME::LOADING: return "LOADING";
    case SCREEN_NAME::MODE_SELECTION: return "MODE_SELECTION";
    case SCREEN_NAME::CAR_SELECTION: return "CAR_SELECTION";
    case SCREEN_NAME::TROPHIES: return "TROPHIES";
    }
    // The enum has a fixed underlying type, so a stored number such as 12 can be held in it
    // without matching a case, and it ends up here.
    return "unknown screen";
}

} // namespace game
