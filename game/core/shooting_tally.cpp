/*
 * Gathers the all-play figures from the stored counters and the trophy log, and formats any set of
 * figures as one line of text.
 */
#include "game/core/shooting_tally.hpp"

#include <cstdio>

#include "engine/store/player_prefs.hpp"
#include "engine/store/trophy_log.hpp"

namespace game {

ShootingFigures all_play_figures() {
    namespace prefs = engine::PlayerPrefs;
    ShootingFigures f;
    f.shots = prefs::get_int(ShootingKeys::SHOTS_FIRED);
    f.hits = prefs::get_int(ShootingKeys::SHOTS_HIT);
    f.head_shots = prefs::get_int(ShootingKeys::HEAD_SHOTS);
    f.longest_kill = engine::Trophies::log().longest();
    return f;
}

std::string shooting_line(const ShootingFigures& f) {
    std::string longest = "none";
    // Zero means no kill yet, so the word "none" stays. Otherwise the distance is rounded to one
    // decimal, so 212.46 reads "212.5 m".
    if (f.longest_kill > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f m", f.longest_kill);
        longest = text;
    }
    return "Shots " + std::to_string(f.shots) + "   Hits " + std::to_string(f.hits) + "   Head shots " +
           std::to_string(f.head_shots) + "   Longest " + longest;
}

} // namespace game
