// A frame of the heaviest level of the real gameplay scene, headless: every animal moving,
// 20 bullets in flight.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "shooting/bullet.hpp"

namespace {

// The level with the most animals.
int heaviest_level(engine::World& w) {
    int best = 1;
    std::size_t most = 0;
    for (int n = 1;; ++n) {
        engine::GameObject* level = w.find_object("Levels/Level " + std::to_string(n));
        if (!level) break;
        engine::Transform* enemies = level->transform().find("Enemies");
        const std::size_t count = enemies ? enemies->children().size() : 0;
        if (count > most) {
            most = count;
            best = n;
        }
    }
    return best;
}

// Fired high over the ground, fanned out, so they fly their whole lifetime.
void fire(engine::World& w, const engine::ObjectTemplate& bullet, int i) {
    const glm::vec3 eye = game::GameManager::player->transform().position() + glm::vec3(0, 2, 0);
    const float a = float(i) * 0.31f;
    engine::GameObject& b = w.instantiate(bullet);
    b.get_component<shooting::Bullet>()->launch(eye, {std::sin(a), 0.35f, std::cos(a)}, 300.f, {0.5f, 0, 0});
}

void BM_HeaviestLevelFrame(benchmark::State& state) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(1); // the gameplay scene, to count the levels' animals
    session.start_level(heaviest_level(session.world()));
    engine::World& w = session.world();
    auto bullet = engine::Resources::get().require<engine::ObjectTemplate>("bullets/rifle");
    int fired = 0;
    session.run_for(1.0); // everything has had its first frame
    for (auto _ : state) {
        state.PauseTiming();
        while (w.find_all<shooting::Bullet>().size() < 20) fire(w, *bullet, fired++);
        state.ResumeTiming();
        session.step();
    }
    state.counters["animals"] = double(w.find_all<game::DamageManager>().size());
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
