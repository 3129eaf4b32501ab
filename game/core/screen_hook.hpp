#pragma once
// The game's flow opens full-screen pages, and the pages sit above it: the screens fill in
// the hook as they register, so the game's core never includes them.

#include <functional>

#include "game/core/screen_name.hpp"

namespace game {

inline std::function<void(SCREEN_NAME)> show_screen_hook;

// Shows a page; nothing before the screens have filled in the hook.
inline void show_screen(SCREEN_NAME name) {
    if (show_screen_hook) show_screen_hook(name);
}

} // namespace game
