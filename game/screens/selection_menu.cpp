/*
 * Runs the gun shop: stepping changes the panel on view, buying takes coins and marks a gun as
 * owned, equipping records it in GameManager, and a mission starts only with a gun equipped. Coins
 * and ownership live in the player prefs, not in fields of the page; the key built from
 * IS_LOCKED_GUN holds 1 for an owned gun. Guns count from 1, and panel() turns that number into a
 * slot of guns. Refusals and the purchase notice share one pop-up through post_message.
 */
#include "game/screens/selection_menu.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
// Children of a gun panel and of the pop-up that the shop relies on.
constexpr int equip_child = 2, buy_child = 3, watch_video_child = 1;

engine::GameObject& child(engine::GameObject& o, int i) {
    if (i >= o.transform().child_count())
        throw std::out_of_range(o.path() + " has no child " + std::to_string(i));
    return o.transform().child(i).game_object();
}

void set_equip_label(engine::GameObject& panel, const char* words) {
    engine::GameObject& label = child(child(panel, equip_child), 0);
    auto* text = label.get_component<engine::Text>();
    if (!text) throw std::runtime_error(label.path() + " has no Text for the equip label");
    text->set_text(words);
}

void set_label(const engine::Ref<engine::Text>& label, const std::string& words) {
    if (engine::Text* t = label.get()) t->set_text(words);
}
} // namespace

engine::GameObject& SelectionMenu::panel(int gun) const {
    // Gun n sits in slot n - 1, so 0, the value for nothing equipped, must not get past this
    // check.
    if (gun < 1 || gun > int(guns.size()) || !guns[std::size_t(gun - 1)])
        throw std::out_of_range("the shop has no panel for gun " + std::to_string(gun));
    return *guns[std::size_t(gun - 1)];
}

void SelectionMenu::post_message(const std::string& message, bool offer_video) {
    set_label(dialogueText, message);
    engine::GameObject& pop_up = *dialogue;
    // Set both ways, since the pop-up is shared and would otherwise keep the button's state from
    // the message before.
    child(pop_up, watch_video_child).set_active(offer_video);
    pop_up.set_active(true);
}

void SelectionMenu::on_enabled() {
    UIScreen::on_enabled();
    GameManager::isVideoShown = false;
    // The labels of a menu loaded afresh say what its data says, not which gun is equipped.
    const int equipped = GameManager::Instance().selectedGun;
    // Empty slots are skipped here because panel() throws for them.
    for (int gun = 1; gun <= int(guns.size()); ++gun)
        if (guns[std::size_t(gun - 1)]) set_equip_label(panel(gun), gun == equipped ? "EQUIPPED" : "EQUIP");
}

void SelectionMenu::step_to(int next_index) {
    play_button_sound();
    index = next_index;
    previousGun = currentGun;
    currentGun = index;
    // Hide before show: at either end both are the same panel. Next on gun 5 gives 5 again, and
    // the other order would leave that panel hidden.
    panel(previousGun).set_active(false);
    engine::GameObject& shown = panel(currentGun);
    shown.set_active(true);
    const bool owned = prefs::get_int(AppConstants::numbered(AppConstants::IS_LOCKED_GUN, index)) == 1;
    child(shown, equip_child).set_active(owned);
    child(shown, buy_child).set_active(!owned);
}

// Stops at the last gun instead of wrapping round to the first.
void SelectionMenu::OnGunNextButton() { step_to(index + 1 > gun_count ? gun_count : index + 1); }

void SelectionMenu::OnGunPrevButton() { step_to(index - 1 < 1 ? 1 : index - 1); }

void SelectionMenu::OnBuyButton() {
    engine::log::info("BuyButtonPressed");
    if (currentGun < 1 || currentGun > gun_count) return;
    const int price = gun_price(currentGun);
    const int balance = prefs::get_int(AppConstants::TOTAL_STARS);
    if (balance < price) {
        post_message("Not enough money. watch video to get some!", true);
        return;
    }
    {
        // The price and the gun together: a crash between them must not take the coins alone.
        prefs::WriteGroup group;
        // The check above keeps the balance from falling below zero: with 7500 coins, gun 3 costs
        // 6000 and leaves 1500.
        prefs::add_int(AppConstants::TOTAL_STARS, -price);
        prefs::set_bool(AppConstants::numbered(AppConstants::IS_LOCKED_GUN, currentGun), true);
    }
    set_label(coinsText, std::to_string(prefs::get_int(AppConstants::TOTAL_STARS)));
    engine::GameObject& p = panel(currentGun);
    child(p, equip_child).set_active(true);
    child(p, buy_child).set_active(false);
    post_message("Bought Sucessfully", false);
}

void SelectionMenu::OnEquipButton() {
    GameManager& gm = GameManager::Instance();
    // The old label is reset first, so equipping the same gun again still ends on EQUIPPED.
    if (gm.selectedGun != 0) set_equip_label(panel(gm.selectedGun), "EQUIP");
    set_equip_label(panel(currentGun), "EQUIPPED");
    gm.selectedGun = currentGun;
}

void SelectionMenu::OnStartMissionButton() {
    play_button_sound();
    GameManager& gm = GameManager::Instance();
    if (gm.selectedGun != 0) {
        // What it says: a mission, also when the shop was reached from the mode page after a free ride.
        gm.GameMode = GAME_MODE::LEVELS;
        GameManager::UI->Show(SCREEN_NAME::LOADING);
    }
    else
        post_message("You must equip a gun to start mission", false);
}

void SelectionMenu::OnBackButton() {
    // A page can freeze time while it is up, so the clock runs again before the main menu shows.
    engine::time().set_time_scale(1);
    play_button_sound();
    GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
}

void SelectionMenu::OnCloseDialogueButton() {
    if (engine::GameObject* d = dialogue.get()) d->set_active(false);
}

void SelectionMenu::OnRewardedVideoCompletedShop() {
    // add_int returns the new balance for the label. The 4000 coins cover gun 1 or gun 2, at 2000
    // and 4000.
    set_label(coinsText, std::to_string(prefs::add_int(AppConstants::TOTAL_STARS, shop_video_reward)));
    if (engine::GameObject* d = dialogue.get()) d->set_active(false);
}

} // namespace game
