// Ray casts against a 512 × 512 height field with 1 000 capsules, and a frame of 1 000
// walking controllers that each move once and probe the ground once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"

using namespace engine;

namespace {

constexpr int samples = 512;
constexpr float cell = 1.f;

// The two waves sum to at most 8 + 2 = 10, so heights stay within -10 to 10; the downward rays of
// BM_GroundRay rely on that range.
float hills(float x, float z) { return 8.f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 2.f * std::sin(x * 0.3f + z * 0.2f); }

// Walks like an animal: heading, its own gravity, one ground probe per frame.
struct Walker : Component {
    glm::vec3 heading{1, 0, 0};
    float fall = 0;
    CharacterController* cc = nullptr;
    Physics* physics = nullptr;
    bool grounded = false;
    void on_frame() override {
        float dt = float(world().time().delta());
        // The fall speed is scaled by 3 along with the heading, so at a step of 1/60 s a unit
        // heading asks for 0.05 units of level travel.
        cc->move(glm::vec3(heading.x, fall, heading.z) * 3.f * dt);
        grounded = cc->is_grounded();
        // Cast after the move, so each frame costs one move and then one short probe; the hit is
        // kept only to stop the compiler dropping the cast.
        auto hit = physics->raycast(cc->bounds().center, {0, -1, 0}, 0.2f);
        benchmark::DoNotOptimize(hit);
        if (!grounded) fall -= 90.f * dt;
    }
};

struct Scene {
    World world;
    // Must stay declared after world: members are initialised in order, and this reference is
    // taken from it.
    Physics& physics = world.system<Physics>();
    std::vector<CharacterController*> animals;
    // The fixed seed repeats the same layout on each run. The benchmarks go on drawing from this
    // generator after construction, so an extra draw here shifts their rays too.
    std::mt19937 rng{42};

    explicit Scene(bool walkers) {
        GameObject& t = world.create_object("Terrain");
        std::vector<float> h(std::size_t(samples) * samples);
        for (int r = 0; r < samples; ++r)
            for (int c = 0; c < samples; ++c) h[std::size_t(r) * samples + c] = hills(c * cell, r * cell);
        t.add_component<TerrainCollider>().set_heights(samples, samples, cell, std::move(h));
        // The margin of 10 keeps every start between 10 and 502, away from the edges of the field.
        std::uniform_real_distribution<float> pos(10, samples * cell - 10), turn(0, 6.2831853f);
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = world.create_object("animal");
            float x = pos(rng), z = pos(rng);
            o.transform().set_position({x, hills(x, z) + 0.1f, z});
            auto& cc = o.add_component<CharacterController>();
            cc.center = {0, 1, 0};
            animals.push_back(&cc);
            if (walkers) {
                auto& w = o.add_component<Walker>();
                // Drawn between positions, so from the second animal on, a scene with walkers has
                // a different layout from one without.
                float a = turn(rng);
                w.heading = {std::cos(a), 0, std::sin(a)};
                w.cc = &cc;
                w.physics = &physics;
            }
        }
        for (int i = 0; i < 10; ++i) world.step(1.0 / 60.0); // settle onto the ground
    }
};

void BM_GroundRay(benchmark::State& state) {
    Scene scene(false);
    std::uniform_real_distribution<float> pos(0, samples * cell);
    std::vector<glm::vec3> origins(4096);
    for (auto& o : origins) o = {pos(scene.rng), 60.f, pos(scene.rng)};
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 4096 is a power of two: cast 4096 uses ray 0 again.
        // Drawing the origins beforehand keeps random numbers out of the timing. From y = 60 a
        // length of 100 reaches -40, below the deepest valley.
        auto hit = scene.physics.raycast(origins[i++ & 4095], {0, -1, 0}, 100.f);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GroundRay);

// What a bullet or a camera probe casts: from head height, nearly level, up to 2000 units.
void BM_LongRay(benchmark::State& state) {
    Scene scene(false);
    // The tilt leans downward, four fifths of its range being below level, so rays mix ground hits
    // with long passes over the hills.
    std::uniform_real_distribution<float> pos(20, samples * cell - 20), turn(0, 6.2831853f), tilt(-0.08f, 0.02f);
    std::vector<std::pair<glm::vec3, glm::vec3>> rays(4096);
    for (auto& [o, d] : rays) {
        float x = pos(scene.rng), z = pos(scene.rng), a = turn(scene.rng);
        o = {x, hills(x, z) + 1.7f, z};
        d = glm::normalize(glm::vec3(std::cos(a), tilt(scene.rng), std::sin(a)));
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto& [o, d] = rays[i++ & 4095];
        auto hit = scene.physics.raycast(o, d, 2000.f);
        // Counting the hits also uses each result, so the cast cannot be optimised away.
        hits += bool(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_LongRay);

// The moves and probes alone.
void BM_ThousandControllersMoveAndProbe(benchmark::State& state) {
    Scene scene(false);
    std::vector<float> fall(scene.animals.size(), 0.f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.animals.size(); ++i) {
            CharacterController& cc = *scene.animals[i];
            // Walker's arithmetic at a fixed 60 frames per second: 3 / 60 = 0.05 scales the fall,
            // and 90 / 60 = 1.5 is added to it per airborne frame. The world is never stepped in
            // this loop.
            cc.move(glm::vec3(0.05f, fall[i] * 0.05f, 0.02f));
            auto hit = scene.physics.raycast(cc.bounds().center, {0, -1, 0}, 0.2f);
            benchmark::DoNotOptimize(hit);
            if (!cc.is_grounded()) fall[i] -= 1.5f;
        }
    }
    // Counts one item per controller, so the reported rate is controllers per second, not passes
    // over the herd.
    state.SetItemsProcessed(state.iterations() * scene.animals.size());
}
BENCHMARK(BM_ThousandControllersMoveAndProbe)->Unit(benchmark::kMillisecond);

// A whole engine frame: 1 000 walker components, the physics sync and one fixed step.
void BM_ThousandControllersFrame(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state) scene.world.step(1.0 / 50.0);
    state.SetItemsProcessed(state.iterations() * scene.animals.size());
}
BENCHMARK(BM_ThousandControllersFrame)->Unit(benchmark::kMillisecond);

} // namespace
