// Resident size over a long play, headless: three rounds of every level, each hunted by the
// autoplay for 40 s of the game's clock (30 minutes in all), the resident size read after each
// load of the gameplay scene. What the first round of levels brings in (content read once, pools grown to
// their working size) stays; after that each load should leave nothing behind. The window's
// own share (meshes, textures, sounds on their way to the speakers) is bench_memory's.

#include <benchmark/benchmark.h>

#include "app/session.hpp"
#include "bench/support/long_play.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/core/log.hpp"

namespace {

void BM_ResidentSizeOverALongAutoplay(benchmark::State& state) {
    // Errors only: the autoplay's narration stays out of the report, and nothing keeps lines.
    engine::StreamLogSink quiet(stderr, engine::LogLevel::error);
    engine::log::add_sink(&quiet);
    for (auto _ : state) {
        app::GameSession session({engine::default_content_dir()});
        bench::long_play(state, session, int(state.range(0)), 40);
    }
    engine::log::remove_sink(&quiet);
}

BENCHMARK(BM_ResidentSizeOverALongAutoplay)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
