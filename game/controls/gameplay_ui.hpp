#pragma once
// The overlay while a level is played: scope overlay, zoom slider, animals-left counter and
// the pause button. Its parts are found by child index and name (a contract with the scene):
// child 0 the bullet effect, child 1 the scope overlay, "ZoomingSlider", "EnemiesCountFrame".

#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_screen.hpp"

namespace game {

class GamePlayUI : public UIScreen {
public:
    engine::Ref<engine::GameObject> ZoomFocusSign;
    engine::Ref<engine::GameObject> BulletEffect;
    engine::Ref<engine::Slider> ZoomSlider;
    engine::Ref<engine::Text> EnemiesUI;

    void on_created() override;
    void on_first_run() override;

    void OnPauseButton();
    void DisableMiniMap() {}

    // Writes "remaining / total" of the current level into the counter.
    void ShowEnemiesLeft();
};

// "remaining / total"
std::string enemies_left_text(int remaining, int total);

} // namespace game
