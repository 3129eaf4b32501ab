// Tween-phase costs: ns per tween per frame for value and object tweens, and the cost of
// starting and ending one. Each frame here is the tween phase alone (the system's update), so
// the figures are the package's own.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tween/tween.hpp"

namespace {

// Shown as seconds per item with an SI prefix: "2.1n" is 2.1 ns.
void per_item(benchmark::State& state, double items) {
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<engine::GameObject*> make_owners(engine::World& world, int n, bool rect = false) {
    std::vector<engine::GameObject*> owners;
    for (int i = 0; i < n; ++i) owners.push_back(&world.create_object("o", nullptr, rect));
    return owners;
}

// Float value tweens with a step callback each, spread over the owners in turn (so owner
// look-ups rarely repeat); endless ping-pong keeps them all running.
void float_tweens(benchmark::State& state, bool every_curve) {
    const auto n = int(state.range(0));
    const auto owner_count = int(state.range(1));
    engine::World world;
    auto owners = make_owners(world, owner_count);
    auto& system = world.system<tween::TweenSystem>();
    system.reserve(std::size_t(n));
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* out = &values[std::size_t(i)];
        auto h = tween::value(*owners[std::size_t(i % owner_count)], 0.f, 1.f, 0.5 + 0.0001 * (i % 1000),
                              [out](float v) { *out = v; })
                     .set_ping_pong(-1);
        if (every_curve) h.set_ease(tween::Curve(i % tween::curve_count));
    }
    world.step(1.0 / 60.0);
    for (auto _ : state) {
        system.after_routines();
        benchmark::DoNotOptimize(values.data());
    }
    per_item(state, n);
}

void BM_FloatValueTweens(benchmark::State& state) { float_tweens(state, false); }
BENCHMARK(BM_FloatValueTweens)->Args({10000, 1000})->Args({100000, 1000})->Args({100000, 100000})->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

void BM_FloatValueTweensEveryCurve(benchmark::State& state) { float_tweens(state, true); }
BENCHMARK(BM_FloatValueTweensEveryCurve)->Args({100000, 1000})->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// One object tween per object, the kinds mixed: move, scale, rotate, rotate_around, colour,
// alpha.
void BM_ObjectTweens(benchmark::State& state) {
    const auto n = int(state.range(0));
    engine::World world;
    auto owners = make_owners(world, n, true);
    auto& system = world.system<tween::TweenSystem>();
    system.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = *owners[std::size_t(i)];
        const double seconds = 0.5 + 0.0001 * (i % 1000);
        tween::TweenHandle h;
        switch (i % 6) {
        case 0: h = tween::move(o, {10, 0, 0}, seconds); break;
        case 1: h = tween::scale(o, glm::vec3(1.4f), seconds); break;
        case 2: h = tween::rotate(o, {0, 90, 0}, seconds); break;
        case 3: h = tween::rotate_around(o, {0, 0, 1}, 90, seconds); break;
        case 4: h = tween::color(o.add_component<engine::Image>(), engine::Color::black(), seconds); break;
        default: h = tween::alpha(o.add_component<engine::CanvasGroup>(), 0, seconds); break;
        }
        h.set_ping_pong(-1);
    }
    world.step(1.0 / 60.0);
    for (auto _ : state) system.after_routines();
    per_item(state, n);
}
BENCHMARK(BM_ObjectTweens)->Arg(10000)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// Starting a float tween with a step and a completion, and ending it in the next frame.
void BM_StartAndEnd(benchmark::State& state) {
    const auto n = int(state.range(0));
    engine::World world;
    auto owners = make_owners(world, 100);
    auto& system = world.system<tween::TweenSystem>();
    system.reserve(std::size_t(n));
    world.step(1.0 / 60.0);
    int done = 0;
    float sink = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            tween::value(*owners[std::size_t(i % 100)], 0.f, 1.f, 0.001, [&sink](float v) { sink += v; })
                .set_on_complete([&done] { ++done; });
        system.after_routines();
    }
    benchmark::DoNotOptimize(sink);
    per_item(state, n);
}
BENCHMARK(BM_StartAndEnd)->Arg(10000)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

} // namespace
