#pragma once
// The loading page: loads the gameplay scene in the background with a progress bar; and the
// start-up splash, which fills its bar and opens the menu scene after 3.5 seconds.

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_status.hpp"
#include "game/screens/ui_screen.hpp"

namespace game {

class LoadingScreen : public UIScreen {
public:
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingPercentageText;
    engine::AsyncOperation async;
    std::string sceneName = "gameplay";

    void on_enabled() override;
    void on_first_run() override;
    void on_frame() override;

private:
    engine::Routine Load();
    GAME_STATUS status_before_ = GAME_STATUS::BEGIN; // what a failed load goes back to
    bool retry_on_show_ = false;                     // the last load failed
    bool go_back_ = false;
};

class Splash : public engine::Component {
public:
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingPercentageText;

    void on_first_run() override;
    void on_frame() override;

private:
    engine::Routine OpenMenu();
};

// "(p × 100 rounded) %", as both bars show it.
std::string percent_text(double fraction);

} // namespace game
