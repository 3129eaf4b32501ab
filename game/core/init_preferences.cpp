#include "game/core/init_preferences.hpp"

#include "engine/core/log.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/progress.hpp"

namespace game {

namespace prefs = engine::PlayerPrefs;

namespace {
constexpr int first_run_levels = 10;
const char* const gun_keys[] = {AppConstants::IS_LOCKED_GUN1, AppConstants::IS_LOCKED_GUN2, AppConstants::IS_LOCKED_GUN3,
                                AppConstants::IS_LOCKED_GUN4, AppConstants::IS_LOCKED_GUN5};
} // namespace

// Each step is one write group: the marker lands together with the values it guards, so a
// crash part-way leaves the step to run again in full at the next start.
void initialise_first_run() {
    prefs::WriteGroup group;
    if (prefs::get_bool(AppConstants::IS_FIRST_TIME)) return;
    // A mark lost or edited (say "yes" for 1) on a store that holds progress: the set-up would
    // take away bought guns and coins. Only keys that hold nothing get their first-run value;
    // one holding what reads as absent (a fraction, a word) is left as it is, and was named.
    const bool keep = has_progress();
    const auto first = [keep](const std::string& key, int value) {
        if (!keep || !prefs::holds(key)) prefs::set_int(key, value);
    };
    prefs::set_bool(AppConstants::IS_FIRST_TIME, true);
    first(AppConstants::IS_LOCKED_GUN1, 1);
    for (int g = 1; g < 5; ++g) first(gun_keys[g], 0);
    prefs::set_int(AppConstants::INTERSTITIAL_AD, 0);
    first(AppConstants::LEVEL, 1);
    first(AppConstants::SCORES, 0);
    first(AppConstants::TOTAL_STARS, 0);
    for (int n = 1; n <= first_run_levels; ++n) {
        first(AppConstants::numbered(AppConstants::LEVEL_STARS, n), 0);
        first(AppConstants::numbered(AppConstants::LEVEL_REMAINING_TIME, n), 0);
    }
    if (keep)
        engine::log::warning("The stored progress has no first-run mark (IS_FIRST_TIME); keeping the progress and "
                             "giving only missing keys their first values");
    else
        engine::log::info("Init Prefs");
}

void upgrade_1_4() {
    prefs::WriteGroup group;
    if (prefs::get_bool(AppConstants::IS_UPDATED_1_4)) return;
    prefs::set_bool(AppConstants::IS_UPDATED_1_4, true);
    // Writing each value back makes absent keys present with what they read as.
    for (const char* key : gun_keys) prefs::set_bool(key, prefs::get_bool(key));
    prefs::set_int(AppConstants::INTERSTITIAL_AD, 0);
    for (const char* key : {AppConstants::LEVEL, AppConstants::SCORES, AppConstants::TOTAL_STARS})
        prefs::set_int(key, prefs::get_int(key));
    for (int n = 1; n <= first_run_levels; ++n) {
        for (const char* prefix : {AppConstants::LEVEL_STARS, AppConstants::LEVEL_REMAINING_TIME}) {
            std::string key = AppConstants::numbered(prefix, n);
            prefs::set_int(key, prefs::get_int(key));
        }
    }
    engine::log::info("Update Prefs");
}

void InitPreferences::on_first_run() {
    prefs::WriteGroup group; // on a fresh installation both steps land in one commit
    initialise_first_run();
    upgrade_1_4();
}

} // namespace game
