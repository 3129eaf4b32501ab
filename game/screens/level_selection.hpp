#pragma once
// Level selection: one button per level with its lock and star bar; a pressed unlocked level
// becomes the current one and grows; Play opens its description, whose Play opens the shop.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/screens/ui_screen.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Star-bar picture of a level with this many stored stars: "lvl_1_progress bar_anim" for level
// 1, "lvl_2_progress bar_anim" for the rest, then the frame: stars - 1, at least 1 (1..7).
std::string star_bar_picture(int level, int stars);
inline constexpr int star_bar_frames = 7;

class LevelItem : public engine::Component {
public:
    std::int32_t level = 0; // from the object's name, "1", "2", ...

    void on_created() override;
    void on_enabled() override; // lock badge (child 2) and star bar ("PBar" child 0)
};

class LevelSelection : public UIScreen {
public:
    std::vector<engine::Ref<LevelItem>> levelItems;
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::GameObject> playButton;
    std::int32_t previousLevel = 0;
    engine::Ref<engine::GameObject> LevelDescription;
    std::vector<engine::Ref<engine::GameObject>> levelsDes;

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;

    void OnLevelButton(int level);
    void OnPlayButton();
    void OnPlayButtonDes();
    void OnBackButton();
};

} // namespace game
