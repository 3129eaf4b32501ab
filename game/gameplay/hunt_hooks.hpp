#pragma once
// What the hunt tells the layers above it, which fill these in as they register, so
// gameplay never includes them.

#include <functional>

namespace game {

// A kill was booked against the level's remaining animals (the overlay's counter shows it).
inline std::function<void()> enemies_left_changed_hook;

inline void enemies_left_changed() {
    if (enemies_left_changed_hook) enemies_left_changed_hook();
}

} // namespace game
