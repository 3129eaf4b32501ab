/*
 * Walks the menu scene one press at a time, working out each step from what is on the screen.
 * Autoplay calls act between its thinking pauses; act picks a step by the current screen, and
 * level_selection and shop probe object paths to choose one control, which autoplay_press presses
 * and logs. Apart from shop_browsed_ no progress is remembered here, so a press that did not land
 * is simply chosen again on a later call.
 */
#include "app/autoplay_menu.hpp"

#include <charconv>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "app/scene_paths.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/selection_menu.hpp"
#include "game/screens/ui_manager.hpp"

namespace app {

namespace {

bool visible(engine::World& world, const std::string& path) { return engine::shown(world, path); }

// A missing object or one without a Text gives an empty string, so callers need no check of their
// own.
std::string text_at(engine::World& world, const std::string& path) {
    engine::GameObject* o = world.find_object(path);
    engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text() : std::string();
}

// Reads only the leading number: "250" gives 250, while empty text or text that starts with a
// letter leaves 0, which counts as no coins in the shop.
int number_at(engine::World& world, const std::string& path) {
    const std::string s = text_at(world, path);
    int n = 0;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
}

const std::string level_page{paths::level_page}, shop_page{paths::shop_page};

} // namespace

bool autoplay_press(engine::World& world, std::string_view path) {
    if (!engine::press_shown(world, path)) return false;
    engine::log::info("Autoplay: press " + std::string(path));
    return true;
}

bool MenuWalk::act(engine::World& world) {
    game::UIManager* ui = game::GameManager::UI.get();
    if (!ui) return false;
    switch (ui->CurrentScreen) {
    case game::SCREEN_NAME::MAIN_MENU: return autoplay_press(world, paths::main_play);
    case game::SCREEN_NAME::MODE_SELECTION: return autoplay_press(world, paths::missions);
    case game::SCREEN_NAME::LEVEL_SELECTION: return level_selection(world);
    case game::SCREEN_NAME::SELECTION_MENU: return shop(world);
    default: return false; // loading: wait
    }
}

bool MenuWalk::level_selection(engine::World& world) {
    if (visible(world, level_page + "/Description")) return autoplay_press(world, level_page + "/Description/Play");
    // The highest level without a lock badge.
    int pick = 0;
    // Later matches overwrite earlier ones: with 1 to 4 visible and a lock on 4, pick ends as 3.
    // It stays 0 when no button qualifies, and nothing is pressed.
    for (int n = 1; n <= 15; ++n) {
        const std::string button = level_page + "/Levels/" + std::to_string(n);
        if (visible(world, button) && !visible(world, button + "/Lock")) pick = n;
    }
    if (pick == 0) return false;
    // Play counts only once the picked level is the current one; until then its button is pressed,
    // so choosing and playing take separate calls.
    if (visible(world, level_page + "/Play") && game::GameManager::Instance().currentLevel == pick)
        return autoplay_press(world, level_page + "/Play");
    return autoplay_press(world, level_page + "/Levels/" + std::to_string(pick));
}

bool MenuWalk::shop(engine::World& world) {
    if (visible(world, shop_page + "/Dialogue")) return autoplay_press(world, shop_page + "/Dialogue/Close");
    int gun = 0;
    for (int n = 1; n <= game::gun_count; ++n)
        if (visible(world, shop_page + "/Guns/Gun " + std::to_string(n))) gun = n;
    if (gun == 0) return false;
    const std::string panel = shop_page + "/Guns/Gun " + std::to_string(gun);
    const int coins = number_at(world, shop_page + "/TopBar/Coins");
    // Coins equal to the price are enough. Buying comes before equipping, and both before moving
    // on, so each gun is dealt with while its panel is visible.
    if (visible(world, panel + "/Buy") && coins >= game::gun_price(gun)) return autoplay_press(world, panel + "/Buy");
    if (visible(world, panel + "/Equip") && text_at(world, panel + "/Equip/Label") != "EQUIPPED")
        return autoplay_press(world, panel + "/Equip");
    // Next is pressed until the last gun shows; from then on the flag keeps the walk from browsing
    // again, even if StartMission has to be retried.
    if (!shop_browsed_ && gun < game::gun_count) return autoplay_press(world, shop_page + "/Next");
    shop_browsed_ = true;
    return autoplay_press(world, shop_page + "/StartMission");
}

} // namespace app
