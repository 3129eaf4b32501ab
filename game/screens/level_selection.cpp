/*
 * Turns the unlocked level and the stored star counts into the look of the level page, and turns
 * presses on that page into the level to be played. A LevelItem takes its number from its object's
 * name when created and redraws its lock and stars when enabled. LevelSelection writes an accepted
 * press to GameManager's currentLevel, which OnPlayButton later reads to pick a description.
 * previousLevel remembers which button was enlarged last, with 0 for none.
 */
#include "game/screens/level_selection.hpp"

#include <charconv>
#include <stdexcept>

#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/ui/image.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/progress.hpp"
#include "game/screens/ui_manager.hpp"
#include "tween/tween.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
// Upper limit on per-level descriptions: OnPlayButton still opens the panel for level 16, but
// turns on no entry of levelsDes.
constexpr int described_levels = 15;
constexpr float highlighted = 1.4f, plain = 1.2f;
constexpr double grow_seconds = 1.0;

// An empty reference is skipped, so a gap in the button list costs only the animation.
void scale_to(const engine::Ref<engine::GameObject>& button, float s) {
    if (engine::GameObject* o = button.get()) tween::scale(*o, glm::vec3(s), grow_seconds);
}
} // namespace

// With 0, 1 or 2 stars the frame is 1, with 3 stars it is 2, and with 8 it is 7. The upper end is
// not clamped, so a higher count names a higher frame.
std::string star_bar_picture(int level, int stars) {
    const int frame = stars < 2 ? 1 : stars - 1; // stars - 1 would overflow for the lowest int
    return std::string(level == 1 ? "lvl_1_progress bar_anim" : "lvl_2_progress bar_anim") + std::to_string(frame);
}

void LevelItem::on_created() {
    const std::string& name = game_object().name();
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Both checks are needed: from_chars reports an empty or too large number through ec, but
    // accepts "7a" as 7 and only shows the leftover letter through end.
    if (ec != std::errc() || end != name.data() + name.size())
        throw std::runtime_error("a level button is named by its level number, not '" + name + "'");
    level = n;
}

void LevelItem::on_enabled() {
    const int unlocked = unlocked_level();
    // The badge is found by position, so the order of the button's children matters. With level 3
    // unlocked, button 3 loses the badge and button 4 keeps it.
    transform().child(2).game_object().set_active(level > unlocked);
    const int stars = prefs::get_int(AppConstants::numbered(AppConstants::LEVEL_STARS, level));
    engine::Transform* bar = transform().find("PBar");
    if (!bar) throw std::runtime_error("level button has no 'PBar' child");
    auto* image = bar->child(0).game_object().get_component<engine::Image>();
    if (!image) throw std::runtime_error("the star bar under 'PBar' has no Image");
    // A missing picture is logged by the resources; the bar then shows none.
    image->set_sprite(engine::Resources::get().load<engine::Sprite>(star_bar_picture(level, stars)));
}

void LevelSelection::on_created() {
    UIScreen::on_created();
    levelItems.clear();
    for (LevelItem* item : engine::world().find_all<LevelItem>()) levelItems.emplace_back(item);
}

void LevelSelection::on_enabled() {
    UIScreen::on_enabled();
    GameManager::Instance().adShownOnLevelSelection = true;
}

// OnPlayButton only ever turns descriptions on, so they are all turned off here; otherwise an
// earlier level's text would still be up beside the next one.
void LevelSelection::on_disabled() {
    for (const auto& d : levelsDes)
        if (engine::GameObject* o = d.get()) o->set_active(false);
    if (engine::GameObject* o = LevelDescription.get()) o->set_active(false);
}

void LevelSelection::OnLevelButton(int level) {
    const int unlocked = unlocked_level();
    engine::log::info(std::to_string(level));
    engine::log::info(std::to_string(unlocked));
    play_button_sound();
    // Converts a level number, counted from 1, to a position in levels, counted from 0: level 3 is
    // levels[2]. Numbers outside the list throw instead of indexing past it.
    auto button = [&](int n) -> const engine::Ref<engine::GameObject>& {
        if (n < 1 || n > int(levels.size()))
            throw std::out_of_range("no level button " + std::to_string(n) + " among " + std::to_string(levels.size()));
        return levels[std::size_t(n - 1)];
    };
    if (level <= unlocked) {
        GameManager& gm = GameManager::Instance();
        gm.currentLevel = level;
        // A chosen level is a mission, whichever way the player came (a free ride before).
        gm.GameMode = GAME_MODE::LEVELS;
        for (const auto& item : levelItems)
            if (LevelItem* i = item.get(); i && i->level == level) {
                engine::log::info("LevelButton---" + i->game_object().name());
                break;
            }
        // The old button is shrunk before the new one grows, so pressing the same level twice ends
        // with the request to enlarge it.
        if (previousLevel != 0) scale_to(button(previousLevel), plain);
        scale_to(button(level), highlighted);
        previousLevel = level;
        if (engine::GameObject* play = playButton.get()) play->set_active(true);
    } else {
        // A locked level leaves currentLevel and previousLevel alone; hiding Play keeps the player
        // from starting the earlier choice by way of a locked button.
        if (engine::GameObject* play = playButton.get()) play->set_active(false);
        if (previousLevel != 0) scale_to(button(previousLevel), plain);
    }
}

void LevelSelection::OnPlayButton() {
    play_button_sound();
    if (engine::GameObject* d = LevelDescription.get()) d->set_active(true);
    const int n = GameManager::Instance().currentLevel;
    if (n >= 1 && n <= described_levels && n <= int(levelsDes.size()))
        if (engine::GameObject* d = levelsDes[std::size_t(n - 1)].get()) d->set_active(true);
}

void LevelSelection::OnPlayButtonDes() {
    play_button_sound();
    GameManager::UI->Show(SCREEN_NAME::SELECTION_MENU);
}

void LevelSelection::OnBackButton() {
    play_button_sound();
    if (engine::GameObject* d = LevelDescription.get()) d->set_active(false);
    GameManager::UI->Show(SCREEN_NAME::MAIN_MENU);
}

} // namespace game
