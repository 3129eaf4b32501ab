#pragma once
// How the game reads its stored progress where the store may hold what the game never wrote
// (a value edited by hand, a key lost): the rules every screen shares.

namespace game {

// The highest unlocked level: "LEVEL", never below 1, so level 1 can be played whatever the
// store holds (missing, 0, negative, unreadable).
int unlocked_level();

// True when the store holds progress that a first-run set-up would wipe: "LEVEL" above 1, a
// coin balance, score, video earnings or second balance, a level's stars or seconds, or a gun
// bought beyond the first.
bool has_progress();

} // namespace game
