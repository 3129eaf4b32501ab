#pragma once
// Sine and cosine for the frames inside a tween's pass, where a rotation is written every
// frame: the angle is brought to within an eighth of a turn of a multiple of a right angle,
// where short series are good to a float's step (the frame a tween ends uses the library's).
// Plain code without a branch, so a loop over lanes is vectorised by the compiler (neighbouring
// tweens sit in any quadrant); good for angles up to some thousands of radians.

#include <cmath>
#include <cstdint>

namespace tween::detail {

[[gnu::always_inline]] inline void fast_sincos(float x, float& s, float& c) noexcept {
    // Rounded to the nearest quarter turn: a half with the sign of q, then truncated.
    const float q = x * 0.636619772f; // 2 / pi
    const std::int32_t k = std::int32_t(q + std::copysign(0.5f, q));
    const float kf = float(k);
    // pi / 2 in two parts, the first exact in a float, so the remainder keeps its digits.
    const float r = (x - kf * 1.5703125f) - kf * 4.83826794897e-4f, r2 = r * r;
    const float sr = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float cr =
        1 - 0.5f * r2 + r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    // Odd quarter turns swap sine and cosine; the signs follow the quarter turns.
    const float swap = float(k & 1);
    const float s0 = sr + swap * (cr - sr), c0 = cr + swap * (sr - cr);
    s = s0 * float(1 - 2 * ((k >> 1) & 1));
    c = c0 * float(1 - 2 * (((k + 1) >> 1) & 1));
}

// `n` angles, n a multiple of 4: four lanes at a time, which the compiler turns into one
// vector's worth each.
inline void fast_sincos(const float* __restrict x, float* __restrict s, float* __restrict c, int n) noexcept {
    for (int b = 0; b < n; b += 4)
        for (int j = 0; j < 4; ++j) fast_sincos(x[b + j], s[b + j], c[b + j]);
}

} // namespace tween::detail
