#pragma once
// What the ground hides from one eye. A height field is one unbroken surface under an eye
// that stands above it, so a view ray that ends below the ground somewhere must meet the
// ground before it: round the eye, in narrow slices of direction, the skyline keeps the
// steepest slope (rise over distance) below which every ray is stopped by ground. Boxes
// wholly under it are hidden and need not be drawn.
//
// A piece of ground stands in front only of what lies wholly beyond its far side, so each
// counts for a box only once the box's nearest point is farther than that: boxes are asked
// nearest first. The sky, beyond everything, is asked after `settle`.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace frontend {

class Skyline {
public:
    // Slices are even steps of `direction`, not of the angle: 0.11 to 0.22 degrees each.
    static constexpr int slices = 2048;

    // A horizontal direction (x, z) as a number in (-2, 2] that grows with its azimuth the way
    // atan2(x, z) does, a quarter turn to each unit: worked out from the slope of its sides
    // without an angle. Opposite directions are 2 apart.
    static float direction(float x, float z) {
        const float across = x / std::max(std::abs(x) + std::abs(z), 1e-30f);
        if (z >= 0) return across;
        return x >= 0 ? 2.f - across : -2.f - across;
    }

    // Room for this many pieces of ground, so a frame allocates nothing.
    void reserve(std::size_t grounds) { pending_.reserve(grounds); }

    // A fresh skyline for `eye`, which stands above the ground and inside its bounds.
    void begin(const glm::vec3& eye);
    // Ground somewhere in the box: its surface there is no lower than the box's bottom.
    void add_ground(const glm::vec3& lo, const glm::vec3& hi);
    // Whether everything in the box is hidden by ground nearer than all of it. Asked out of
    // order (a box nearer than one asked before), the answer is no.
    bool hides(const glm::vec3& lo, const glm::vec3& hi);
    // Every piece of ground given counts from now on: for the sky.
    void settle();
    // Whether the sky seen in directions [d0, d1] (as `direction` gives them, the shorter way
    // round) is hidden up to the slope `top`.
    bool hides_sky(float d0, float d1, float top) const;

    // The horizontal distance from the eye to a box's nearest point, as `hides` orders them.
    float nearest(const glm::vec3& lo, const glm::vec3& hi) const;

private:
    struct Span {
        int first = 0, count = 0; // slices, from `first` round the circle
        float near = 0, far = 0;  // horizontal distances
    };
    // False when the eye is over the box: it spans every direction. `inner`: only the
    // slices the box covers whole, else every slice it touches.
    bool span_of(const glm::vec3& lo, const glm::vec3& hi, bool inner, Span& out) const;
    struct Ground {
        float far;
        int first, count;
        float slope;
    };
    void raise(const Ground& g);
    void apply_until(float distance);

    glm::vec3 eye_{0.f};
    std::array<float, slices> slope_{};
    std::vector<Ground> pending_; // a heap, the nearest far side on top
    float asked_ = 0;             // the farthest nearest point asked so far
};

} // namespace frontend
