// The window's start: the first frame shown after start-up (window, renderer, the start-up
// scene, one step, the frame drawn and presented; the game logs its own "first frame after N
// ms"), and the menu scene's arrival when the start-up screen's 3.5 s are up: the step that
// loads the menu scene with its backdrop (the hunting ground, its trees, the deer) and the
// first frame that draws it, in the window and headless; and a headless frame of the menu.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/frontend/bench_startup
//
// Counters are milliseconds of real time per start.

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/core/world.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/renderer.hpp"
#include "frontend/window.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int W = 1280, H = 720;
constexpr int start_scene = 0, menu_scene = 1;

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

std::unique_ptr<app::GameSession> new_session(engine::SettingsStore& store) {
    app::register_all_types();
    store.set_int("GDPR", 1);
    auto session = std::make_unique<app::GameSession>(app::SessionOptions{engine::default_content_dir(), &store});
    session->world().system<engine::UiSystem>().set_screen_size(W, H);
    return session;
}

// Steps the start-up scene to a few frames before its 3.5 s are up.
void up_to_the_menu(app::GameSession& session) {
    while (session.world().scenes().current_index() == start_scene && session.world().time().time() < 3.45)
        session.step();
}

// The frames that hand over to the menu scene, and the menu scene's first.
void into_the_menu(app::GameSession& session) {
    for (int i = 0; i < 30 && session.world().scenes().current_index() == start_scene; ++i) session.step();
    session.step();
}

void BM_FirstWindowFrame(benchmark::State& state) {
    if (!frontend::can_open_window()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto started = clock_type::now();
        {
            frontend::Window window("bench", W, H);
            frontend::Renderer renderer;
            auto store = engine::SettingsStore::open_in_memory();
            auto session = new_session(*store);
            session->step();
            renderer.draw(session->world(), W, H);
            window.present();
            glFinish();
            total += ms_since(started);
            state.PauseTiming(); // the teardown is not the start's
        }
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_FirstWindowFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuSceneWithBackdropInTheWindow(benchmark::State& state) {
    if (!frontend::can_open_window()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    frontend::Window window("bench", W, H);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto renderer = std::make_unique<frontend::Renderer>();
        auto store = engine::SettingsStore::open_in_memory();
        auto session = new_session(*store);
        up_to_the_menu(*session);
        state.ResumeTiming();
        const auto started = clock_type::now();
        into_the_menu(*session);
        renderer->draw(session->world(), W, H);
        window.present();
        glFinish();
        total += ms_since(started);
        if (session->world().scenes().current_index() != menu_scene) state.SkipWithError("the menu scene did not load");
        state.PauseTiming();
        session.reset();
        renderer.reset();
        state.ResumeTiming();
    }
    state.counters["menu_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_MenuSceneWithBackdropInTheWindow)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuSceneHeadless(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = engine::SettingsStore::open_in_memory();
        auto session = new_session(*store);
        up_to_the_menu(*session);
        state.ResumeTiming();
        const auto started = clock_type::now();
        into_the_menu(*session);
        total += ms_since(started);
        if (session->world().scenes().current_index() != menu_scene) state.SkipWithError("the menu scene did not load");
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["menu_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_MenuSceneHeadless)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// A headless frame of the menu once it is up: the backdrop's camera flight and the deer's clip
// are all it adds to the pages.
void BM_MenuFrameHeadless(benchmark::State& state) {
    auto store = engine::SettingsStore::open_in_memory();
    auto session = new_session(*store);
    up_to_the_menu(*session);
    into_the_menu(*session);
    session->run_for(1.0);
    for (auto _ : state) session->step();
    if (session->world().scenes().current_index() != menu_scene) state.SkipWithError("not in the menu scene");
}
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond);

} // namespace
