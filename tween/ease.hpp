#pragma once
// Ease curves and the two numberings that scene files store.
//
// An ease maps the fraction of a pass, t in [0, 1], to the fraction of the way from the start
// value to the end value. Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, except
// punch and shake, which kick towards the end value and come back to exactly 0 (the start).
// The Penner curves follow the published formulas (back overshoot s = 1.70158, its in-out
// form s * 1.525; elastic period 0.3, in-out 0.45; the usual four-arc bounce). The extras:
//   spring(t) = 1 - cos(3 pi t) * (1 - t)^3     overshoots, wobbles and settles on the end
//   punch(t)  = sin(5 pi t) * (1 - t)^2         a kick that wobbles back to the start
//   shake(t)  = sin(9 pi t) * (1 - t)           a fast, fading shiver around the start

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tween {

// The one set of curves behind both numberings.
enum class Curve : std::uint8_t {
    linear,
    in_quad, out_quad, in_out_quad,
    in_cubic, out_cubic, in_out_cubic,
    in_quart, out_quart, in_out_quart,
    in_quint, out_quint, in_out_quint,
    in_sine, out_sine, in_out_sine,
    in_expo, out_expo, in_out_expo,
    in_circ, out_circ, in_out_circ,
    in_back, out_back, in_out_back,
    in_bounce, out_bounce, in_out_bounce,
    in_elastic, out_elastic, in_out_elastic,
    spring, punch, shake,
};
inline constexpr int curve_count = int(Curve::shake) + 1;

// The ease of a tween that was given none: a gentle slow-down, which suits showing, hiding
// and scaling controls.
inline constexpr Curve default_curve = Curve::out_quad;

// Numbering of value tweens (stored by the tween behaviours' `easeType`).
enum class EaseCurve : std::int32_t {
    easeInQuad = 0, easeOutQuad = 1, easeInOutQuad = 2,
    easeInCubic = 3, easeOutCubic = 4, easeInOutCubic = 5,
    easeInQuart = 6, easeOutQuart = 7, easeInOutQuart = 8,
    easeInQuint = 9, easeOutQuint = 10, easeInOutQuint = 11,
    easeInSine = 12, easeOutSine = 13, easeInOutSine = 14,
    easeInExpo = 15, easeOutExpo = 16, easeInOutExpo = 17,
    easeInCirc = 18, easeOutCirc = 19, easeInOutCirc = 20,
    linear = 21, spring = 22,
    easeInBounce = 23, easeOutBounce = 24, easeInOutBounce = 25,
    easeInBack = 26, easeOutBack = 27, easeInOutBack = 28,
    easeInElastic = 29, easeOutElastic = 30, easeInOutElastic = 31,
    punch = 32,
};

// Numbering of object tweens (stored by widget tween records and actors). Note that 2 and 3
// are out-then-in for quad, unlike every other family.
//
// 0 (notUsed) and 35-38 (once, clamp, pingPong, animationCurve) name no curve: they ease
// linearly, quietly, and do not change how the tween repeats (repeat styles are set on the
// handle). Any number outside 0-38 also eases linearly, with one warning per number.
enum class TweenEase : std::int32_t {
    notUsed = 0, linear = 1,
    easeOutQuad = 2, easeInQuad = 3, easeInOutQuad = 4,
    easeInCubic = 5, easeOutCubic = 6, easeInOutCubic = 7,
    easeInQuart = 8, easeOutQuart = 9, easeInOutQuart = 10,
    easeInQuint = 11, easeOutQuint = 12, easeInOutQuint = 13,
    easeInSine = 14, easeOutSine = 15, easeInOutSine = 16,
    easeInExpo = 17, easeOutExpo = 18, easeInOutExpo = 19,
    easeInCirc = 20, easeOutCirc = 21, easeInOutCirc = 22,
    easeInBounce = 23, easeOutBounce = 24, easeInOutBounce = 25,
    easeInBack = 26, easeOutBack = 27, easeInOutBack = 28,
    easeInElastic = 29, easeOutElastic = 30, easeInOutElastic = 31,
    easeSpring = 32, easeShake = 33, punch = 34,
    once = 35, clamp = 36, pingPong = 37, animationCurve = 38,
};

// Numbers outside the enumeration ease linearly and log one warning per number.
Curve curve_of(EaseCurve ease);
Curve curve_of(TweenEase ease);

// True for the curves that end where they started.
constexpr bool returns_to_start(Curve c) noexcept { return c == Curve::punch || c == Curve::shake; }

namespace detail {

inline float out_bounce(float t) noexcept {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float pow2(float x) noexcept { return std::exp2(x); }

} // namespace detail

namespace detail {
// The body of ease(), forced inline where tweens advance.
[[gnu::always_inline]] inline float eased(Curve c, float t) noexcept {
    if (!(t > 0)) return 0;
    if (t >= 1) return returns_to_start(c) ? 0.f : 1.f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (c) {
    case Curve::linear: return t;
    case Curve::in_quad: return t * t;
    case Curve::out_quad: return t * (2 - t);
    case Curve::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Curve::in_cubic: return t * t * t;
    case Curve::out_cubic: { float u = t - 1; return u * u * u + 1; }
    case Curve::in_out_cubic: {
        if (t < 0.5f) return 4 * t * t * t;
        float u = 2 * t - 2;
        return 0.5f * u * u * u + 1;
    }
    case Curve::in_quart: return t * t * t * t;
    case Curve::out_quart: { float u = t - 1; return 1 - u * u * u * u; }
    case Curve::in_out_quart: {
        if (t < 0.5f) return 8 * t * t * t * t;
        float u = t - 1;
        return 1 - 8 * u * u * u * u;
    }
    case Curve::in_quint: return t * t * t * t * t;
    case Curve::out_quint: { float u = t - 1; return u * u * u * u * u + 1; }
    case Curve::in_out_quint: {
        if (t < 0.5f) return 16 * t * t * t * t * t;
        float u = t - 1;
        return 16 * u * u * u * u * u + 1;
    }
    case Curve::in_sine: return 1 - std::cos(t * pi / 2);
    case Curve::out_sine: return std::sin(t * pi / 2);
    case Curve::in_out_sine: return 0.5f * (1 - std::cos(pi * t));
    case Curve::in_expo: return detail::pow2(10 * (t - 1));
    case Curve::out_expo: return 1 - detail::pow2(-10 * t);
    case Curve::in_out_expo:
        return t < 0.5f ? 0.5f * detail::pow2(20 * t - 10) : 1 - 0.5f * detail::pow2(10 - 20 * t);
    case Curve::in_circ: return 1 - std::sqrt(1 - t * t);
    case Curve::out_circ: { float u = t - 1; return std::sqrt(1 - u * u); }
    case Curve::in_out_circ: {
        if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
        float u = 2 * t - 2;
        return 0.5f * (std::sqrt(1 - u * u) + 1);
    }
    case Curve::in_back: {
        constexpr float s = 1.70158f;
        return t * t * ((s + 1) * t - s);
    }
    case Curve::out_back: {
        constexpr float s = 1.70158f;
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Curve::in_out_back: {
        constexpr float s = 1.70158f * 1.525f;
        if (t < 0.5f) {
            float u = 2 * t;
            return 0.5f * u * u * ((s + 1) * u - s);
        }
        float u = 2 * t - 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Curve::in_bounce: return 1 - detail::out_bounce(1 - t);
    case Curve::out_bounce: return detail::out_bounce(t);
    case Curve::in_out_bounce:
        return t < 0.5f ? 0.5f * (1 - detail::out_bounce(1 - 2 * t)) : 0.5f * detail::out_bounce(2 * t - 1) + 0.5f;
    case Curve::in_elastic: {
        constexpr float p = 0.3f, s = p / 4;
        float u = t - 1;
        return -detail::pow2(10 * u) * std::sin((u - s) * 2 * pi / p);
    }
    case Curve::out_elastic: {
        constexpr float p = 0.3f, s = p / 4;
        return detail::pow2(-10 * t) * std::sin((t - s) * 2 * pi / p) + 1;
    }
    case Curve::in_out_elastic: {
        constexpr float p = 0.45f, s = p / 4;
        float u = 2 * t - 1;
        float wave = std::sin((u - s) * 2 * pi / p);
        return u < 0 ? -0.5f * detail::pow2(10 * u) * wave : 0.5f * detail::pow2(-10 * u) * wave + 1;
    }
    case Curve::spring: { float u = 1 - t; return 1 - std::cos(3 * pi * t) * u * u * u; }
    case Curve::punch: { float u = 1 - t; return std::sin(5 * pi * t) * u * u; }
    case Curve::shake: return std::sin(9 * pi * t) * (1 - t);
    }
    return t;
}
} // namespace detail

// The eased fraction for t in [0, 1]; t outside is clamped.
inline float ease(Curve c, float t) noexcept { return detail::eased(c, t); }

} // namespace tween
