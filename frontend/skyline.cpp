#include "frontend/skyline.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Half a turn, in `direction`'s units.
constexpr float half_turn = 2.f;

float wrap(float a) {
    while (a > half_turn) a -= 2 * half_turn;
    while (a <= -half_turn) a += 2 * half_turn;
    return a;
}

// Nearer than this, a box's slopes say nothing useful.
constexpr float too_near = 1e-3f;

bool later_far(const auto& a, const auto& b) { return a.far > b.far; }

} // namespace

void Skyline::begin(const glm::vec3& eye) {
    eye_ = eye;
    slope_.fill(-1e30f);
    pending_.clear();
    asked_ = 0;
}

float Skyline::nearest(const glm::vec3& lo, const glm::vec3& hi) const {
    const float dx = std::max({lo.x - eye_.x, 0.f, eye_.x - hi.x});
    const float dz = std::max({lo.z - eye_.z, 0.f, eye_.z - hi.z});
    return std::sqrt(dx * dx + dz * dz);
}

bool Skyline::span_of(const glm::vec3& lo, const glm::vec3& hi, bool inner, Span& out) const {
    out.near = nearest(lo, hi);
    if (out.near < too_near) return false;
    const float x0 = lo.x - eye_.x, x1 = hi.x - eye_.x, z0 = lo.z - eye_.z, z1 = hi.z - eye_.z;
    // Directions round the box's centre, which is inside its extent (under half a turn).
    const float centre = direction(0.5f * (x0 + x1), 0.5f * (z0 + z1));
    float low = 0, high = 0, far = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = i & 1 ? x1 : x0, z = i & 2 ? z1 : z0;
        const float off = wrap(direction(x, z) - centre);
        low = std::min(low, off);
        high = std::max(high, off);
        far = std::max(far, x * x + z * z);
    }
    out.far = std::sqrt(far);
    // In slices from the start of the circle, the end past the start.
    const float t0 = (wrap(centre + low) + half_turn) / (2 * half_turn) * float(slices);
    const float t1 = t0 + (high - low) / (2 * half_turn) * float(slices);
    // Ground counts only in the slices it covers whole; a box is asked in every slice it touches.
    const int first = inner ? int(std::ceil(t0)) : int(std::floor(t0));
    const int end = inner ? int(std::floor(t1)) : int(std::floor(t1)) + 1;
    out.first = first % slices;
    out.count = std::max(end - first, 0);
    return true;
}

void Skyline::raise(const Ground& g) {
    for (int k = 0, i = g.first; k < g.count; ++k, i = i + 1 == slices ? 0 : i + 1) slope_[std::size_t(i)] = std::max(slope_[std::size_t(i)], g.slope);
}

void Skyline::apply_until(float distance) {
    while (!pending_.empty() && pending_.front().far < distance) {
        std::pop_heap(pending_.begin(), pending_.end(), later_far<Ground, Ground>);
        raise(pending_.back());
        pending_.pop_back();
    }
}

void Skyline::add_ground(const glm::vec3& lo, const glm::vec3& hi) {
    Span s;
    if (!span_of(lo, hi, true, s) || s.count == 0) return;
    // The ray to the box's bottom at whichever of its near and far distances looks lower
    // is under ground inside the box, so it met ground no farther than the box's far side.
    const float rise = lo.y - eye_.y;
    pending_.push_back({s.far, s.first, s.count, std::min(rise / s.near, rise / s.far)});
    std::push_heap(pending_.begin(), pending_.end(), later_far<Ground, Ground>);
}

bool Skyline::hides(const glm::vec3& lo, const glm::vec3& hi) {
    Span s;
    if (!span_of(lo, hi, false, s) || s.near < asked_) return false;
    asked_ = s.near;
    apply_until(s.near);
    const float rise = hi.y - eye_.y;
    const float top = std::max(rise / s.near, rise / s.far);
    for (int k = 0, i = s.first; k < s.count; ++k, i = i + 1 == slices ? 0 : i + 1)
        if (slope_[std::size_t(i)] < top) return false;
    return true;
}

void Skyline::settle() { apply_until(INFINITY); }

bool Skyline::hides_sky(float a0, float a1, float top) const {
    if (wrap(a1 - a0) < 0) std::swap(a0, a1);
    const float t0 = (wrap(a0) + half_turn) / (2 * half_turn) * float(slices);
    const float t1 = t0 + wrap(a1 - a0) / (2 * half_turn) * float(slices);
    const int first = int(std::floor(t0)), count = int(std::floor(t1)) + 1 - first;
    for (int k = 0, i = first % slices; k < count; ++k, i = i + 1 == slices ? 0 : i + 1)
        if (slope_[std::size_t(i)] < top) return false;
    return true;
}

} // namespace frontend
