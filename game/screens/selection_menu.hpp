#pragma once
// The gun shop: steps through the five guns, buys with coins, equips an owned gun and starts
// the mission with it (GameManager.selectedGun).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_screen.hpp"

namespace engine {
class GameObject;
}

namespace game {

inline constexpr int gun_count = 5;
// Gun n costs 2000 x n coins.
constexpr int gun_price(int gun) { return 2000 * gun; }
inline constexpr int shop_video_reward = 4000;

class SelectionMenu : public UIScreen {
public:
    std::vector<engine::Ref<engine::GameObject>> guns; // panel of gun i + 1 at i
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::GameObject> dialogue;
    engine::Ref<engine::Text> dialogueText;
    std::int32_t currentGun = 1;
    std::int32_t previousGun = 1;
    std::int32_t index = 1;

    void on_enabled() override;

    void OnGunNextButton();
    void OnGunPrevButton();
    void OnBuyButton();
    void OnEquipButton();
    void OnStartMissionButton();
    void OnBackButton();
    void OnCloseDialogueButton();
    void OnRewardedVideoCompletedShop();

private:
    void step_to(int next_index);
    engine::GameObject& panel(int gun) const; // throws for a gun without a panel
    void post_message(const std::string& message, bool offer_video);
};

} // namespace game
