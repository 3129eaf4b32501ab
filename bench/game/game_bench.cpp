// A frame of 1 000 animals made from the game's own templates (deer, boar and wolf: controller,
// `Enemy`, four collider parts, a clip player on the model) running and grazing over a
// 2 500-unit height field with hills: movement, ground check, clips and the physics sync.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "game/registration.hpp"
#include "game/gameplay/enemy.hpp"

using namespace engine;

namespace {

constexpr int samples = 201;
constexpr float cell = 12.5f, origin = -1250.f;

float hills(float x, float z) {
    return 3.f * std::sin(x / 70.f) * std::cos(z / 90.f) + 25.f * std::exp(-((x - 260) * (x - 260) + (z - 180) * (z - 180)) / 7200.f) +
           2.f * std::sin((x + z) / 45.f);
}

struct Herd {
    World world;
    std::vector<game::Enemy*> animals;

    Herd() {
        game::register_game_types(TypeRegistry::global());
        Resources::get().set_content_dir(default_content_dir());
        GameObject& t = world.create_object("Terrain");
        t.transform().set_position({origin, 0, origin});
        std::vector<float> h(std::size_t(samples) * samples);
        for (int r = 0; r < samples; ++r)
            for (int c = 0; c < samples; ++c) h[std::size_t(r) * samples + c] = hills(origin + c * cell, origin + r * cell);
        t.add_component<TerrainCollider>().set_heights(samples, samples, cell, std::move(h));

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-1100, 1100), yaw(0, 360);
        const char* kinds[] = {"animals/deer", "animals/boar", "animals/wolf"};
        for (int i = 0; i < 1000; ++i) {
            auto tmpl = Resources::get().require<ObjectTemplate>(kinds[i % 3]);
            GameObject& o = world.instantiate(*tmpl);
            const float x = pos(rng), z = pos(rng);
            o.transform().set_position({x, hills(x, z), z});
            o.transform().set_euler_angles({0, yaw(rng), 0});
            auto* e = o.get_component<game::Enemy>();
            if (i % 3 == 2) e->state = 1;
            animals.push_back(e);
        }
        for (int i = 0; i < 30; ++i) world.step(1.0 / 60.0); // first runs, settling on the ground
    }
};

void BM_ThousandAnimalsFrame(benchmark::State& state) {
    static Herd herd;
    for (auto _ : state) herd.world.step(1.0 / 60.0);
    state.counters["animals"] = double(herd.animals.size());
    state.counters["per_item"] =
        benchmark::Counter(double(herd.animals.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandAnimalsFrame)->Unit(benchmark::kMillisecond);

} // namespace
