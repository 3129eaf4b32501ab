#pragma once
// Keys of the stored progress. Numbered keys are the prefix followed directly by the number
// in decimal (LEVEL_STARS3).

#include <string>

namespace game {

struct AppConstants {
    static constexpr const char* IS_FIRST_TIME = "IS_FIRST_TIME";
    static constexpr const char* IS_UPDATED_1_4 = "IS_UPDATED_1_4";
    static constexpr const char* INTERSTITIAL_AD = "INTERSTITIAL_AD";
    static constexpr const char* LEVEL = "LEVEL";
    // Gun n is owned when IS_LOCKED_GUNn holds 1, despite the name.
    static constexpr const char* IS_LOCKED_GUN = "IS_LOCKED_GUN";
    static constexpr const char* IS_LOCKED_GUN1 = "IS_LOCKED_GUN1";
    static constexpr const char* IS_LOCKED_GUN2 = "IS_LOCKED_GUN2";
    static constexpr const char* IS_LOCKED_GUN3 = "IS_LOCKED_GUN3";
    static constexpr const char* IS_LOCKED_GUN4 = "IS_LOCKED_GUN4";
    static constexpr const char* IS_LOCKED_GUN5 = "IS_LOCKED_GUN5";
    static constexpr const char* LEVEL_STARS = "LEVEL_STARS";
    static constexpr const char* LEVEL_REMAINING_TIME = "LEVEL_REMAINING_TIME";
    // The coin balance, despite the name.
    static constexpr const char* TOTAL_STARS = "TOTAL_STARS";
    static constexpr const char* SCORES = "SCORES";

    static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }
};

} // namespace game
