/*
 * Maps a widget kind to its text name with a switch that has no default, so an unlisted value such
 * as 9 falls through to "9".
 */
#include "game/widgets/widget_name.hpp"

namespace game {

std::string to_string(WidgetName name) {
    switch (name) {
    case WidgetName::MainMenu: return "MainMenu";
    case WidgetName::Setting: return "Setting";
    case WidgetName::AudioSetting: return "AudioSetting";
    case WidgetName::GameSetting: return "GameSetting";
    case WidgetName::SaveSetting: return "SaveSetting";
    case WidgetName::MiniGame: return "MiniGame";
    }
    return std::to_string(static_cast<std::int32_t>(name));
}

} // namespace game
