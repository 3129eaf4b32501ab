// Resident size over a long play in the window: three rounds (the argument) of every level,
// each hunted by the autoplay for 40 s of the game's clock (30 minutes in all), with the
// renderer drawing every sixth frame at 800x600 and the mixer taking every sound; the resident
// size is read after each load of the gameplay scene. After the first round of levels it should level off: a load that keeps meshes,
// textures, sounds or scene objects of the last one shows as growth_after_round_kb_per_load.
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" build/bench/frontend/bench_memory

#include <memory>

#include <benchmark/benchmark.h>

#include "app/session.hpp"
#include "bench/support/long_play.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/renderer.hpp"
#include "frontend/sdl_audio.hpp"
#include "frontend/window.hpp"

namespace {

constexpr int W = 800, H = 600;

void BM_WindowResidentSizeOverALongAutoplay(benchmark::State& state) {
    if (!frontend::can_open_window()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    engine::StreamLogSink quiet(stderr, engine::LogLevel::error);
    engine::log::add_sink(&quiet);
    app::register_all_types();
    for (auto _ : state) {
        frontend::Window window("bench", W, H);
        frontend::Renderer renderer;
        auto store = engine::SettingsStore::open_in_memory();
        store->set_int("GDPR", 1);
        app::GameSession session({engine::default_content_dir(), store.get()});
        engine::World& world = session.world();
        world.set_overlay_enabled(true); // as the window has it
        world.system<engine::UiSystem>().set_screen_size(W, H);
        auto speakers = std::make_unique<frontend::SdlAudioBackend>();
        frontend::SdlAudioBackend* audio = speakers->open() ? speakers.get() : nullptr;
        if (audio) world.system<engine::AudioSystem>().set_backend(std::move(speakers));
        bench::long_play(state, session, int(state.range(0)), 40, [&](long frame) {
            if (audio)
                if (const engine::Camera* ear = engine::Camera::main())
                    audio->set_listener(ear->transform().position(), ear->transform().right());
            if (frame % 6 != 0) return;
            renderer.draw(world, W, H);
            window.present();
        });
    }
    engine::log::remove_sink(&quiet);
}

BENCHMARK(BM_WindowResidentSizeOverALongAutoplay)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
