#pragma once
// The controls the bots and the staged runs reach by the path the content gives them, each
// written once. Controls with a marker of their own (fire, pause, the zoom slider, the map, a
// page's back button) are found by it instead (engine/ui/controls.hpp).

#include <string_view>

namespace app::paths {

inline constexpr std::string_view consent = "Canvas/GDPR";
inline constexpr std::string_view consent_accept = "Canvas/GDPR/Dialog/Accept";
inline constexpr std::string_view advert_close = "AdOverlay/Card/Close";

inline constexpr std::string_view main_play = "Canvas/MainMenu/Play";
inline constexpr std::string_view missions = "Canvas/ModeSelection/Missions";
inline constexpr std::string_view level_page = "Canvas/LevelSelection";
inline constexpr std::string_view shop_page = "Canvas/GunShop";

inline constexpr std::string_view watch_video = "Canvas/GameOver/Ins/WatchVideo";
inline constexpr std::string_view decline_video = "Canvas/GameOver/Ins/No";
inline constexpr std::string_view failed_to_menu = "Canvas/GameOver/FailMainScreen/Menu";
inline constexpr std::string_view results_continue = "Canvas/LevelComplete/Continue";

} // namespace app::paths
