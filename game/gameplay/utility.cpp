#include "game/gameplay/utility.hpp"

#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/core/world.hpp"

namespace game {

engine::GameObject* Utility::GetClosestObject(const engine::GameObject& reference,
                                              const std::vector<engine::GameObject*>& targetObjects, bool isLocal) {
    if (targetObjects.empty()) throw std::invalid_argument("Utility.GetClosestObject needs at least one object");
    auto where = [isLocal](const engine::GameObject& o) {
        return isLocal ? o.transform().local_position() : o.transform().position();
    };
    const glm::vec3 from = where(reference);
    engine::GameObject* best = targetObjects.front();
    float best_distance = glm::distance(where(*best), from);
    for (engine::GameObject* o : targetObjects) {
        const float d = glm::distance(where(*o), from);
        if (d < best_distance) {
            best = o;
            best_distance = d;
        }
    }
    return best;
}

int GameRandom::range(int lo, int hi_exclusive) {
    if (hi_exclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi_exclusive - 1)(engine_);
}

std::size_t GameRandom::index(std::size_t n) {
    if (n == 0) return 0;
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
}

GameRandom& game_random(engine::World& world) { return world.system<GameRandom>(); }

} // namespace game
