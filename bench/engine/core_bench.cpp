// Frame-step costs: on_frame dispatch per component and routine resumption per routine.
// Counters print ns per item so runs on different machines compare directly.

#include <benchmark/benchmark.h>

#include "engine/engine.hpp"

namespace {

struct Ticker : engine::Component {
    int frames = 0;
    void on_frame() override { ++frames; }
};

struct Waiter : engine::Component {
    engine::Routine run(double seconds) {
        while (true) co_await engine::wait_seconds(seconds);
    }
};

// Shown as seconds per item with an SI prefix: "2.1n" is 2.1 ns.
void per_item(benchmark::State& state, double items) {
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OnFrameDispatch(benchmark::State& state) {
    const auto n = int(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) world.create_object("o").add_component<Ticker>();
    world.step(0.016);
    for (auto _ : state) world.step(0.016);
    per_item(state, n);
}
BENCHMARK(BM_OnFrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every routine wakes every frame: the cost of resuming one.
void BM_RoutineResume(benchmark::State& state) {
    const auto n = int(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) {
        auto& w = world.create_object("o").add_component<Waiter>();
        w.start_routine(w.run(0));
    }
    world.step(0.016);
    for (auto _ : state) world.step(0.016);
    per_item(state, n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Routines waiting seconds that do not run out during the run: the cost of checking one.
void BM_RoutineWaiting(benchmark::State& state) {
    const auto n = int(state.range(0));
    engine::World world;
    for (int i = 0; i < n; ++i) {
        auto& w = world.create_object("o").add_component<Waiter>();
        w.start_routine(w.run(1e9));
    }
    world.step(0.016);
    for (auto _ : state) world.step(0.016);
    per_item(state, n);
}
BENCHMARK(BM_RoutineWaiting)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// A world of many top-level objects built and torn down: grows with their number, not its square.
void BM_ManyRootsBuildAndDestroy(benchmark::State& state) {
    const auto n = int(state.range(0));
    for (auto _ : state) {
        engine::World world;
        for (int i = 0; i < n; ++i) world.create_object("o").add_component<Ticker>();
        world.step(0.016);
    }
    per_item(state, n);
}
BENCHMARK(BM_ManyRootsBuildAndDestroy)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

} // namespace
