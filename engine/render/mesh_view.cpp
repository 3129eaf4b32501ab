/*
 * Turns seconds into a wrapped turntable angle.
 */
#include "engine/render/mesh_view.hpp"

#include <cmath>

namespace engine {

float MeshView::angle_at(double seconds) const noexcept {
    const double a = std::fmod(double(start_angle) + double(turn_speed) * seconds, 360.0);
    // fmod keeps the sign: -30 becomes 330.
    return float(a < 0 ? a + 360.0 : a);
}

} // namespace engine
