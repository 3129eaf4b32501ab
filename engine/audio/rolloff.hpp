#pragma once
// How a positioned sound fades with its distance from the listener, set per source.
//
//   inverse: full volume up to `min_distance`, then min_distance / distance, and no quieter
//            past `max_distance` (a 20 m minimum is −6 dB at 40 m, −20 dB at 200 m);
//   linear:  full volume up to `min_distance`, then straight down to silence at
//            `max_distance` (an animal's call that stops mattering past its range).

#include <cstdint>

namespace engine {

enum class RolloffCurve : std::uint8_t { inverse = 0, linear = 1 };

struct Rolloff {
    float min_distance = 1.f;
    float max_distance = 500.f;
    RolloffCurve curve = RolloffCurve::inverse;

    // The gain, 0..1, at `distance` metres. A maximum at or below the minimum is read as
    // the minimum: full volume up to there, then the curve's end.
    float gain(float distance) const noexcept;

    bool operator==(const Rolloff&) const = default;
};

} // namespace engine
