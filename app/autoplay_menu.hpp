#pragma once
// The autoplay's way through the menu scene, by presses only, like a player: main menu ->
// play -> the highest unlocked level -> its description's play -> the gun shop (browse every
// gun, buy what the coins allow, equip the best owned) -> start mission.

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace app {

class MenuWalk {
public:
    // One action on the page that is up; false when there was nothing to do (loading).
    bool act(engine::World& world);
    // A new visit of the menu scene.
    void restart() { shop_browsed_ = false; }

private:
    bool shop(engine::World& world);
    bool level_selection(engine::World& world);
    bool shop_browsed_ = false;
};

// Presses the control at `path` when a player could; logs "Autoplay: press <path>".
bool autoplay_press(engine::World& world, std::string_view path);

} // namespace app
