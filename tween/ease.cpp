/*
 * Turns the numbers of the two stored ease numberings into the one set of curves, by looking each
 * up in a table whose position is the stored number. A number outside its table falls back to
 * linear and is reported through warn_once, which remembers what it has already reported.
 */
#include "tween/ease.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "tween/warn_once.hpp"

namespace tween {

namespace {
using C = Curve;

// Indexed by the stored number.
constexpr std::array<Curve, 33> by_ease_curve{
    C::in_quad,    C::out_quad,    C::in_out_quad,    C::in_cubic,   C::out_cubic,   C::in_out_cubic,
    C::in_quart,   C::out_quart,   C::in_out_quart,   C::in_quint,   C::out_quint,   C::in_out_quint,
    C::in_sine,    C::out_sine,    C::in_out_sine,    C::in_expo,    C::out_expo,    C::in_out_expo,
    C::in_circ,    C::out_circ,    C::in_out_circ,    C::linear,     C::spring,      C::in_bounce,
    C::out_bounce, C::in_out_bounce, C::in_back,      C::out_back,   C::in_out_back, C::in_elastic,
    C::out_elastic, C::in_out_elastic, C::punch,
};

// Position is meaning here too: index 2 is out_quad and 3 is in_quad, as TweenEase has them.
// Leaving out an entry would shift all later ones and fill the end with linear without a compile
// error.
constexpr std::array<Curve, 39> by_tween_ease{
    C::linear,     // notUsed
    C::linear,     C::out_quad,    C::in_quad,       C::in_out_quad, C::in_cubic,   C::out_cubic,
    C::in_out_cubic, C::in_quart,  C::out_quart,     C::in_out_quart, C::in_quint,  C::out_quint,
    C::in_out_quint, C::in_sine,   C::out_sine,      C::in_out_sine, C::in_expo,    C::out_expo,
    C::in_out_expo, C::in_circ,    C::out_circ,      C::in_out_circ, C::in_bounce,  C::out_bounce,
    C::in_out_bounce, C::in_back,  C::out_back,      C::in_out_back, C::in_elastic, C::out_elastic,
    C::in_out_elastic, C::spring,  C::shake,         C::punch,
    C::linear,     // once
    C::linear,     // clamp
    C::linear,     // pingPong
    C::linear,     // animationCurve
};
} // namespace

Curve curve_of(EaseCurve ease) {
    auto n = std::int32_t(ease);
    // The sign is tested first because a negative number cast to std::size_t would become a huge
    // index.
    if (n >= 0 && n < std::int32_t(by_ease_curve.size())) return by_ease_curve[std::size_t(n)];
    detail::warn_once("EaseCurve", n, "easing linearly");
    return Curve::linear;
}

Curve curve_of(TweenEase ease) {
    auto n = std::int32_t(ease);
    // The numbers 0 and 35 to 38 are found in the table and stay quiet; -1 or 39 reaches the
    // warning.
    if (n >= 0 && n < std::int32_t(by_tween_ease.size())) return by_tween_ease[std::size_t(n)];
    detail::warn_once("TweenEase", n, "easing linearly");
    return Curve::linear;
}

namespace detail {
// The numbering is part of the key, so 50 is reported once for EaseCurve and once for TweenEase.
// The list lasts as long as the program.
void warn_once(const char* numbering, std::int32_t number, const char* fallback) {
    static std::vector<std::pair<std::string, std::int32_t>> seen;
    for (const auto& [name, n] : seen)
        if (n == number && name == numbering) return;
    seen.emplace_back(numbering, number);
    engine::log::warning(std::string(numbering) + " " + std::to_string(number) + " is not a known value: " + fallback);
}
} // namespace detail

} // namespace tween
