/*
 * Reads both totals from the stored preferences at each refresh and skips a label whose reference
 * is empty, so either may be left unset.
 */
#include "game/screens/top_bar.hpp"

#include <string>

#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"

namespace game {

void UITopBar::Refresh() {
    namespace prefs = engine::PlayerPrefs;
    if (engine::Text* t = score.get()) t->set_text(std::to_string(prefs::get_int(AppConstants::SCORES)));
    if (engine::Text* t = coins.get()) t->set_text(std::to_string(prefs::get_int(AppConstants::TOTAL_STARS)));
}

} // namespace game
