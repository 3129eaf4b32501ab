#pragma once
// The kinds of pop-up widget, by the numbers scene data and the widget database store.

#include <cstdint>
#include <string>

namespace game {

enum class WidgetName : std::int32_t {
    MainMenu = 0,
    Setting = 1,
    AudioSetting = 2,
    GameSetting = 3,
    SaveSetting = 4,
    MiniGame = 5,
};

// "AudioSetting"; a number outside the list reads as its decimal digits.
std::string to_string(WidgetName name);

} // namespace game
