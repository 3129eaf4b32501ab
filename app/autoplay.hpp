#pragma once
// The headless autoplay: a player that goes through the game on its own, pressing the same
// buttons a finger would, so a run without a display still plays whole flows and logs them.
// In the menu scene it walks the pages by presses (autoplay_menu.hpp).

#include <string>

#include "app/hunter.hpp"
#include "app/autoplay_menu.hpp"
#include "app/autoplay_ads.hpp"

#include "engine/ui/controls.hpp"

namespace engine {
class World;
}

namespace app {

class Autoplay {
public:
    // Called once per frame, after the frame.
    void after_frame(engine::World& world);

private:
    bool press(engine::World& world, engine::ControlKind kind);
    void say(const std::string& what);

    double next_action_ = 1.0; // real seconds of the run
    int continues_ = 0;
    int pauses_ = 0;
    bool results_read_ = false; // the level-complete page has been looked at
    int last_scene_ = -1;
    Hunter hunter_;
    MenuWalk menu_;
    AutoplayAds ads_;
};

} // namespace app
