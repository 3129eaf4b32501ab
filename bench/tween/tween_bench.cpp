// Tween-phase costs: ns per tween per frame for value and object tweens, and the cost of
// starting and ending one. Each frame here is the tween phase alone (the system's update), so
// the figures are the package's own.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tween/fast_trig.hpp"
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
BENCHMARK(BM_FloatValueTweens)->Args({1000, 1000})->Args({10000, 1000})->Args({100000, 1000})->Args({100000, 100000})->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// The floor for the value tweens above: the same ping-pong passes and ease on packed arrays,
// one indirect call per tween to hand the value over, and nothing else (no pooling, owners,
// handles, completion or error handling).
struct PackedTweens {
    using Step = void (*)(void* context, float value);
    std::vector<float> t, duration, inv_duration, from, to;
    std::vector<std::uint8_t> back;
    std::vector<Step> step;
    std::vector<void*> context;
};

[[gnu::noinline]] void write_float(void* context, float value) { *static_cast<float*>(context) = value; }

void BM_PackedTweenFloor(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    std::vector<float> values(n);
    PackedTweens p;
    for (std::size_t i = 0; i < n; ++i) {
        const float seconds = 0.5f + 0.0001f * float(i % 1000);
        p.t.push_back(0);
        p.duration.push_back(seconds);
        p.inv_duration.push_back(1 / seconds);
        p.from.push_back(0);
        p.to.push_back(1);
        p.back.push_back(0);
        p.step.push_back(&write_float);
        p.context.push_back(&values[i]);
    }
    benchmark::DoNotOptimize(p.step.data());
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            float t = p.t[i] + dt;
            if (t >= p.duration[i]) {
                t -= p.duration[i];
                p.back[i] ^= 1;
            }
            p.t[i] = t;
            const float e = tween::ease(tween::default_curve, std::fabs(float(p.back[i]) - t * p.inv_duration[i]));
            p.step[i](p.context[i], p.from[i] + (p.to[i] - p.from[i]) * e);
        }
        benchmark::DoNotOptimize(values.data());
    }
    per_item(state, double(n));
}
BENCHMARK(BM_PackedTweenFloor)->Arg(10000)->Arg(100000)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

void BM_FloatValueTweensEveryCurve(benchmark::State& state) { float_tweens(state, true); }
BENCHMARK(BM_FloatValueTweensEveryCurve)->Args({100000, 1000})->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

constexpr const char* object_kinds[] = {"move", "scale", "rotate", "rotate_around", "color", "alpha"};

// One object tween per object of each kind in `kinds`, in turn.
void object_tweens(benchmark::State& state, int first_kind, int kinds) {
    const auto n = int(state.range(0));
    engine::World world;
    auto owners = make_owners(world, n, true);
    auto& system = world.system<tween::TweenSystem>();
    system.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = *owners[std::size_t(i)];
        const double seconds = 0.5 + 0.0001 * (i % 1000);
        tween::TweenHandle h;
        switch (first_kind + i % kinds) {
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

// The kinds mixed: move, scale, rotate, rotate_around, colour, alpha.
void BM_ObjectTweens(benchmark::State& state) { object_tweens(state, 0, 6); }
BENCHMARK(BM_ObjectTweens)->Arg(10000)->MinWarmUpTime(0.2)->Unit(benchmark::kMicrosecond);

// Each kind alone (the second argument, labelled), to see which one a mixed figure owes to.
void BM_ObjectTweensOfOneKind(benchmark::State& state) {
    const auto kind = int(state.range(1));
    state.SetLabel(object_kinds[kind]);
    object_tweens(state, kind, 1);
}
BENCHMARK(BM_ObjectTweensOfOneKind)
    ->ArgsProduct({{10000}, {0, 1, 2, 3, 4, 5}})
    ->MinWarmUpTime(0.2)
    ->Unit(benchmark::kMicrosecond);

// The sines a batch of rotations needs inside their passes (three half angles each for
// sixteen rotations to Euler angles), by the tweens' own series and by the library's.
void sine_lanes(benchmark::State& state, bool library) {
    constexpr int lanes = 48;
    alignas(16) float x[lanes], s[lanes], c[lanes];
    for (int i = 0; i < lanes; ++i) x[i] = -3.1f + 0.13f * float(i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        if (library) {
            for (int i = 0; i < lanes; ++i) {
                s[i] = std::sin(x[i]);
                c[i] = std::cos(x[i]);
            }
        } else {
            tween::detail::fast_sincos(x, s, c, lanes);
        }
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
    }
    per_item(state, lanes);
}
void BM_TurnSines(benchmark::State& state) { sine_lanes(state, false); }
BENCHMARK(BM_TurnSines)->MinWarmUpTime(0.2);
void BM_TurnSinesByTheLibrary(benchmark::State& state) { sine_lanes(state, true); }
BENCHMARK(BM_TurnSinesByTheLibrary)->MinWarmUpTime(0.2);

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
