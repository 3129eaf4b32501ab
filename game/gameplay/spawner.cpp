#include "game/gameplay/spawner.hpp"

#include "engine/content/file_template.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"

namespace game {

void Spawner1::on_frame() {
    if (!ObjectSpawn) return;
    engine::World& w = world();
    // Counted every frame, before the time test.
    const auto enemies = w.find_all_with_tag("Enemy");
    if (!(float(enemies.size()) < ObjectCount)) return;
    // Game time since the start of the application, not of the level.
    const double now = w.time().time();
    if (now < double(timeSpawnTemp) + double(TimeSpawn)) return;
    auto& random = w.system<engine::Random>();
    const int a = random.range(-Radiun, Radiun);
    const int b = random.range(-Radiun, Radiun);
    const glm::vec3 at = transform().position() + glm::vec3(float(a), 20.f, float(b));
    engine::GameObject& copy = engine::instantiate(*ObjectSpawn, at, glm::quat(1, 0, 0, 0));
    const float s = float(random.range(5, 20));
    copy.transform().set_local_scale({s, s, s});
    timeSpawnTemp = float(now);
}

} // namespace game
