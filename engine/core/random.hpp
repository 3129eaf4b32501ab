#pragma once
// The game's one random generator, owned by the world. Every draw of the game (spread, clip
// choices, spawns, the advert service) comes from here, so a run seeded the same way repeats
// exactly.
//
//     float s = engine::random().range(-1.f, 1.f);

#include <cstdint>
#include <random>

#include "engine/core/system.hpp"

namespace engine {

class World;

class Random final : public System {
public:
    static constexpr std::uint32_t default_seed = 0x5eedu;

    explicit Random(World&) {}

    void seed(std::uint32_t s) {
        seed_ = s;
        generator_.seed(s);
    }
    std::uint32_t seed() const noexcept { return seed_; }

    // [0, 1)
    float value() { return std::uniform_real_distribution<float>(0.f, 1.f)(generator_); }
    // [min, max) for floats; [min, max) for integers, min when the range is empty.
    float range(float min, float max) { return min + (max - min) * value(); }
    int range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(generator_);
    }
    // A point inside the unit circle.
    void inside_unit_circle(float& x, float& y) {
        do {
            x = range(-1.f, 1.f);
            y = range(-1.f, 1.f);
        } while (x * x + y * y > 1.f);
    }
    std::mt19937& generator() noexcept { return generator_; }

private:
    std::uint32_t seed_ = default_seed;
    std::mt19937 generator_{default_seed};
};

// The current world's generator.
Random& random();

} // namespace engine
