#pragma once
// A real level played by the autoplay's hunter, a player's touches only: the fixture of the
// scenario tests that need a shot to land.

#include "app/hunter.hpp"
#include "game_fixture.hpp"

namespace scenario {

struct Hunting : Game {
    app::Hunter hunter;

    // The cases place animals for body or head shots either side of this range.
    Hunting() { hunter.head_range = 160.f; }

    void hunt_frames(int n) {
        for (int i = 0; i < n; ++i) {
            session->step();
            hunter.step(world());
        }
    }
    // Hunts until `condition` holds, for at most `limit` seconds of the fixed clock.
    template <class F>
    bool hunt_until(F condition, double limit) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (condition()) return true;
            hunt_frames(1);
        }
        return condition();
    }
};

} // namespace scenario
