/*
 * Turns a distance into a gain by the chosen curve.
 */
#include "engine/audio/rolloff.hpp"

#include <algorithm>

namespace engine {

float Rolloff::gain(float distance) const noexcept {
    // With near above zero and far never below it, neither curve divides by zero.
    const float near = std::max(min_distance, 1e-3f);
    const float far = std::max(max_distance, near);
    if (distance <= near) return 1.f;
    switch (curve) {
    case RolloffCurve::linear:
        if (distance >= far) return 0.f;
        return (far - distance) / (far - near);
    case RolloffCurve::inverse:
    default: return near / std::min(distance, far);
    }
}

} // namespace engine
