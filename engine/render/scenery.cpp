/*
 * Holds the instance lists of scenery objects and a shared list of the enabled ones. on_created
 * checks the lists' lengths and then bumps the revision; later edits need instances_changed() to
 * bump it again.
 */
#include "engine/render/scenery.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"

namespace engine {

namespace {
std::vector<Scenery*>& enabled_list() {
    static std::vector<Scenery*> list;
    return list;
}
// Same order as SceneryKind, because on_created indexes it by kind number.
constexpr std::string_view kind_names[] = {"pines", "broadleaves", "rocks", "bushes", "grass"};
} // namespace

const std::vector<float>& Scenery::instances(SceneryKind kind) const {
    // The other overload only picks a member and writes nothing, so both share one switch.
    return const_cast<Scenery*>(this)->instances(kind);
}

std::vector<float>& Scenery::instances(SceneryKind kind) {
    switch (kind) {
    case SceneryKind::pine: return pines;
    case SceneryKind::broadleaf: return broadleaves;
    case SceneryKind::rock: return rocks;
    case SceneryKind::bush: return bushes;
    case SceneryKind::grass: return grass;
    }
    return grass;
}

const std::vector<Scenery*>& Scenery::enabled() { return enabled_list(); }

// Twelve numbers leave a remainder of 2 and throw; an empty list passes.
void Scenery::on_created() {
    // A list cut short would shift every later instance: refuse it with its name.
    for (int k = 0; k < scenery_kind_count; ++k)
        if (instances(SceneryKind(k)).size() % scenery_stride != 0)
            throw std::invalid_argument("Scenery." + std::string(kind_names[k]) +
                                        ": needs five numbers per instance (x, y, z, yaw, scale), has " +
                                        std::to_string(instances(SceneryKind(k)).size()));
    ++revision_;
}

void Scenery::on_enabled() { enabled_list().push_back(this); }

void Scenery::on_disabled() {
    auto& list = enabled_list();
    // Keeps the remaining entries in enabling order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace engine
