/*
 * Picks the nearest object in one pass over the list, measuring the reference and the candidates
 * in the same space, local or world. Entries are dereferenced unchecked, so none may be null.
 */
#include "game/gameplay/utility.hpp"

#include <stdexcept>

#include <glm/geometric.hpp>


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
        // Strictly smaller, so a tie keeps the earlier entry: distances 5, 3, 3 give the second
        // object.
        if (d < best_distance) {
            best = o;
            best_distance = d;
        }
    }
    return best;
}

} // namespace game
