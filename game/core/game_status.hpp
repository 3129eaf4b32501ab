#pragma once
// The phase of the game and the play mode. The numbers are what scene data stores.

#include <cstdint>

namespace game {

enum class GAME_STATUS : std::int32_t { BEGIN = 0, GAME_OVER = 1, SUCCESS = 2, PAUSE = 3, GAME_PLAY = 4, SELECTION = 5 };

enum class GAME_MODE : std::int32_t { FREE_RIDE = 0, LEVELS = 1 };

} // namespace game
