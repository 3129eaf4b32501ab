#include "game/core/progress.hpp"

#include <algorithm>
#include <string>

#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

int unlocked_level() { return std::max(1, prefs::get_int(AppConstants::LEVEL)); }

bool has_progress() {
    // Something other than 0 stored, also what reads as absent (a balance edited to 1000.5).
    const auto stored = [](const std::string& key) {
        return prefs::get_int(key) != 0 || (!prefs::has_key(key) && prefs::holds(key));
    };
    if (prefs::get_int(AppConstants::LEVEL) > 1) return true;
    for (const char* key : {AppConstants::TOTAL_STARS, AppConstants::SCORES, "Earning", "coins"})
        if (stored(key)) return true;
    // The levels the first run writes; a later level holds a result only after these.
    for (int n = 1; n <= 10; ++n)
        for (const char* prefix : {AppConstants::LEVEL_STARS, AppConstants::LEVEL_REMAINING_TIME})
            if (stored(AppConstants::numbered(prefix, n))) return true;
    for (int gun = 2; gun <= 5; ++gun)
        if (prefs::get_bool(AppConstants::numbered(AppConstants::IS_LOCKED_GUN, gun))) return true;
    return false;
}

} // namespace game
