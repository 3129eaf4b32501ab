// Whole frames of the heaviest level in the window: step the game, draw, present. Three
// views: the plain view, through the scope, and the bullet camera following a shot.
//
//   bench/frontend/frame_rate.sh     (Xvfb, Mesa's llvmpipe on two cores)

#include <cmath>
#include <sys/resource.h>
#include <memory>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/renderer.hpp"
#include "frontend/sdl_input.hpp"
#include "frontend/window.hpp"
#include "game/core/game_manager.hpp"
#include "game/screens/ui_manager.hpp"

namespace {

constexpr int heaviest_level = 15;

struct Game {
    std::unique_ptr<frontend::Window> window;
    std::unique_ptr<frontend::Renderer> renderer;
    std::unique_ptr<app::GameSession> session;

    bool open() {
        if (window) return true;
        if (!frontend::can_open_window()) return false;
        window = std::make_unique<frontend::Window>("bench", 1280, 720);
        renderer = std::make_unique<frontend::Renderer>();
        app::register_all_types();
        session = std::make_unique<app::GameSession>(app::SessionOptions{engine::default_content_dir()});
        world().system<engine::UiSystem>().set_screen_size(1280, 720);
        world().set_overlay_enabled(true);
        return true;
    }
    engine::World& world() { return session->world(); }

    // Into the level the way the level selection would take a player there.
    void start_level(int n) {
        session->run_for(4.0);
        game::GameManager::Instance().currentLevel = n;
        game::GameManager::UI->Show(game::SCREEN_NAME::LOADING);
        for (int i = 0; i < 600 && world().scenes().current_index() != 2; ++i) session->step();
        session->run_for(1.0);
    }

    void frame() {
        session->step();
        renderer->draw(world(), 1280, 720);
        window->present();
    }
};

// Lives as long as the process: SDL and the GL context must not be torn down by static
// destructors after the benchmark library has finished.
Game& game() {
    static Game* g = new Game;
    return *g;
}

void set_zoom(float value) {
    if (auto* o = game().world().find_object("Canvas/GamePlay/ZoomingSlider"))
        if (auto* s = o->get_component<engine::Slider>()) s->set_value(value);
}

// Processor seconds of every thread of the process (the rasteriser's too).
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void run(benchmark::State& state) {
    const double cpu_before = cpu_seconds();
    for (auto _ : state) game().frame();
    glFinish();
    // What a frame costs in processor time over all threads: on a busy machine the frame
    // rate reads low while this stays put.
    state.counters["cpu_ms"] = 1000.0 * (cpu_seconds() - cpu_before) / double(state.iterations());
    const auto& r = game().renderer->last_frame();
    // The rate over real time (the counter uses the benchmark's clock, real time here).
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = r.meshes;
    state.counters["scenery"] = r.scenery;
    state.counters["terrain_tris"] = r.terrain_triangles;
    state.counters["scope"] = r.scope;
    state.counters["bullet_camera"] = r.other_camera;
}

void BM_LevelFrame(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    game().start_level(heaviest_level);
    set_zoom(3); // unzoomed
    for (int i = 0; i < 60; ++i) game().frame();
    run(state);
}

void BM_LevelFrameThroughScope(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    set_zoom(0);
    for (int i = 0; i < 60; ++i) game().frame();
    run(state);
    set_zoom(3);
}

void BM_LevelFrameBulletCamera(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    engine::World& w = game().world();
    // Face the nearest animal and fire; the action camera takes the view while the bullet flies.
    engine::GameObject* player = w.find_with_tag("Player");
    engine::GameObject* best = nullptr;
    float best_d = 1e30f;
    for (engine::GameObject* a : w.find_all_with_tag("Enemy")) {
        const float d = glm::length(a->transform().position() - player->transform().position());
        if (d < best_d) best_d = d, best = a;
    }
    if (player && best) {
        const glm::vec3 to = best->transform().position() - player->transform().position();
        player->transform().rotate_local({0, glm::degrees(std::atan2(to.x, to.z)) - player->transform().euler_angles().y, 0});
    }
    for (int i = 0; i < 30; ++i) game().frame();
    frontend::press_fire(w);
    for (int i = 0; i < 10; ++i) game().frame();
    run(state);
}

} // namespace

BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFrameThroughScope)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFrameBulletCamera)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
