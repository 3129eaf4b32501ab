#pragma once
// Names of the full-screen pages. The numbers are what scene data stores.

#include <cstdint>

namespace game {

enum class SCREEN_NAME : std::int32_t {
    MAIN_MENU = 0,
    SELECTION_MENU = 1,
    GAME_PLAY = 2,
    PAUSE = 3,
    GAME_OVER = 4,
    LEVEL_COMPLETE = 5,
    LEVEL_SELECTION = 6,
    SETTINGS = 7,
    LOADING = 8,
    MODE_SELECTION = 9,
    CAR_SELECTION = 10,
    TROPHIES = 11,
};

inline constexpr SCREEN_NAME last_screen_name = SCREEN_NAME::TROPHIES;

const char* screen_name_text(SCREEN_NAME name);

} // namespace game
