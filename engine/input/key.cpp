/*
 * Converts between keys and their names through one table indexed by the Key value, so the table
 * and the enum must keep the same order.
 */
#include "engine/input/key.hpp"

#include <array>
#include <cctype>

namespace engine {

namespace {
constexpr std::array<std::string_view, std::size_t(Key::count_)> names = {
    "unknown", "space", "return", "escape", "backspace", "tab", "left", "right", "up", "down",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};

// Compares length first, then letter by letter without case; the cast to unsigned char is required
// because tolower is undefined for negative values.
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
} // namespace

Key key_from_name(std::string_view name) {
    // The table holds "return" for Key::enter and "escape" in full, so these two short forms are
    // matched by hand.
    if (same(name, "enter")) return Key::enter;
    if (same(name, "esc")) return Key::escape;
    for (std::size_t i = 1; i < names.size(); ++i)
        if (same(name, names[i])) return Key(i);
    return Key::unknown;
}

std::string_view key_name(Key key) {
    auto i = std::size_t(key);
    // Values outside the table, such as Key::count_, give "unknown".
    return i < names.size() ? names[i] : "unknown";
}

} // namespace engine
