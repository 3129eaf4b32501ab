#pragma once
// Small helpers of the scene behaviours: the nearest of a list of objects, and the world's
// random numbers (one seedable generator, so recorded and headless runs repeat).

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/system.hpp"

namespace engine {
class World;
}

namespace game {

class Utility {
public:
    // The entry nearest to `reference` (local positions when isLocal, else world positions);
    // of equal distances the earliest wins. targetObjects must not be empty (throws
    // std::invalid_argument).
    static engine::GameObject* GetClosestObject(const engine::GameObject& reference,
                                                const std::vector<engine::GameObject*>& targetObjects, bool isLocal);
};

class GameRandom final : public engine::System {
public:
    explicit GameRandom(engine::World&) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    // Whole numbers from lo up to hi - 1; lo when the range is empty.
    int range(int lo, int hi_exclusive);
    // 0 <= x < n; 0 when n is 0.
    std::size_t index(std::size_t n);

private:
    std::mt19937 engine_{0x5eed1234u};
};

GameRandom& game_random(engine::World& world);

} // namespace game
