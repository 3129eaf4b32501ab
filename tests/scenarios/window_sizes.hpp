#pragma once
// The window shapes the game is laid out and filmed for: the smallest screen, the default
// window, two large ones (one wide), and the window an 800 x 600 display opens (the largest
// 16:9 that fits).

#include <glm/glm.hpp>

namespace scenario {

inline constexpr glm::vec2 window_sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}, {800, 450}};

} // namespace scenario
