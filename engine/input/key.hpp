#pragma once
// Keyboard keys the game and the frontend name.

#include <string>
#include <string_view>

namespace engine {

enum class Key {
    unknown,
    space, enter, escape, backspace, tab,
    left, right, up, down,
    left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    count_
};

// SDL-like names, any case: "space", "return" (or "enter"), "escape", "left", "a", "0",
// "left shift", "f1". Key::unknown for anything else.
Key key_from_name(std::string_view name);
std::string_view key_name(Key key); // "space", "a", "0", ...

} // namespace engine
