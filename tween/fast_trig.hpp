#pragma once
// Sine and cosine for the frames inside a tween's pass, where a rotation is written every
// frame: the angle is brought to within an eighth of a turn of a multiple of a right angle,
// where short series are good to a float's step (the frame a tween ends uses the library's).
// Plain code without a branch, so a loop over lanes is vectorised by the compiler (neighbouring
// tweens sit in any quadrant); good for angles up to some thousands of radians.

#include <bit>
#include <cstdint>

namespace tween::detail {

[[gnu::always_inline]] inline void fast_sincos(float x, float& s, float& c) noexcept {
    // Rounded to the nearest quarter turn by adding 1.5 * 2^23, where a float has no bits
    // left below the units; the low bits of the sum are the quarter turns.
    constexpr float round = 12582912.f;
    const float q = x * 0.636619772f + round; // 2 / pi
    const std::uint32_t k = std::bit_cast<std::uint32_t>(q);
    const float kf = q - round;
    // pi / 2 in two parts, the first exact in a float, so the remainder keeps its digits.
    const float r = (x - kf * 1.5703125f) - kf * 4.83826794897e-4f, r2 = r * r;
    const float sr = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float cr =
        1 - 0.5f * r2 + r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    // Odd quarter turns swap sine and cosine; the signs follow the quarter turns. Bit masks,
    // not branches: neighbouring tweens sit in any quadrant.
    const std::uint32_t swap = 0u - (k & 1u);
    const std::uint32_t sb = std::bit_cast<std::uint32_t>(sr), cb = std::bit_cast<std::uint32_t>(cr);
    const std::uint32_t s0 = (sb & ~swap) | (cb & swap), c0 = (cb & ~swap) | (sb & swap);
    s = std::bit_cast<float>(s0 ^ ((k << 30) & 0x80000000u));
    c = std::bit_cast<float>(c0 ^ (((k + 1u) << 30) & 0x80000000u));
}

// `n` angles, n a multiple of 4: four lanes at a time, which the compiler turns into one
// vector's worth each.
inline void fast_sincos(const float* __restrict x, float* __restrict s, float* __restrict c, int n) noexcept {
    for (int b = 0; b < n; b += 4)
        for (int j = 0; j < 4; ++j) fast_sincos(x[b + j], s[b + j], c[b + j]);
}

} // namespace tween::detail
