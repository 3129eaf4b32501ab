#pragma once
// The player's shooting record. For all play it is three counters of their own in the store
// (each changed by one add_int, so none can lose a shot another writer counted) beside the
// trophy log, which holds the longest kill; for the level being played it is the world's
// ShootingTally, which starts again with every gameplay scene and goes on after a continue.

#include <cstdint>
#include <string>

#include "engine/core/system.hpp"

namespace engine {
class World;
}

namespace game {

struct ShootingKeys {
    static constexpr const char* SHOTS_FIRED = "SHOTS_FIRED";
    static constexpr const char* SHOTS_HIT = "SHOTS_HIT";     // bullets that struck an animal
    static constexpr const char* HEAD_SHOTS = "HEAD_SHOTS";   // of those, on the head
};

struct ShootingFigures {
    std::int64_t shots = 0;
    std::int64_t hits = 0;
    std::int64_t head_shots = 0;
    double longest_kill = 0; // metres; 0 before the first kill
};

class ShootingTally : public engine::System {
public:
    explicit ShootingTally(engine::World&) {}
    ShootingFigures level;
    int kills = 0;
    void restart() {
        level = {};
        kills = 0;
    }
};

// All play, as the store and the trophy log hold it.
ShootingFigures all_play_figures();

// "Shots 12   Hits 9   Head shots 3   Longest 212.5 m" ("none" before a kill).
std::string shooting_line(const ShootingFigures& figures);

} // namespace game
