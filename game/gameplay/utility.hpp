#pragma once
// The nearest of a list of objects.

#include <vector>

#include "engine/core/game_object.hpp"

namespace game {

class Utility {
public:
    // The entry nearest to `reference` (local positions when isLocal, else world positions);
    // of equal distances the earliest wins. targetObjects must not be empty (throws
    // std::invalid_argument).
    static engine::GameObject* GetClosestObject(const engine::GameObject& reference,
                                                const std::vector<engine::GameObject*>& targetObjects, bool isLocal);
};

} // namespace game
