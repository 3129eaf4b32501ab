/*
 * Formats a time span as clock text, cutting it down to whole seconds first.
 */
#include "game/core/time_text.hpp"

#include <cmath>
#include <cstdio>

namespace game {

std::string minutes_seconds(double seconds) {
    if (!(seconds > 0)) seconds = 0; // also NaN
    auto whole = static_cast<long long>(std::floor(seconds));
    // The second remainder drops the hours: 3725 s is 62 whole minutes, which gives 2.
    int minutes = int((whole / 60) % 60);
    int secs = int(whole % 60);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    return text;
}

} // namespace game
