// What a kill's picture costs the frames around it in the window: the frame it is taken from
// starts a copy shrunk on the GPU, a later frame takes the pixels in, a worker writes the PNG.
// Each benchmark draws whole frames of the heaviest level (step, draw, present) and reports the
// longest frame and the main thread's time in the picture's own calls.
//
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/frontend/bench_kill_pictures

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/kill_pictures.hpp"
#include "frontend/renderer.hpp"
#include "frontend/window.hpp"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int width = 1280, height = 720;

struct Game {
    std::unique_ptr<frontend::Window> window;
    std::unique_ptr<frontend::Renderer> renderer;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<frontend::KillPictures> pictures;

    bool open() {
        if (window) return true;
        if (!frontend::can_open_window()) return false;
        window = std::make_unique<frontend::Window>("bench", width, height);
        renderer = std::make_unique<frontend::Renderer>();
        app::register_all_types();
        session = std::make_unique<app::GameSession>(app::SessionOptions{engine::default_content_dir()});
        session->world().system<engine::UiSystem>().set_screen_size(width, height);
        session->world().set_overlay_enabled(true);
        session->start_level(15);
        session->run_for(1.0);
        pictures = std::make_unique<frontend::KillPictures>();
        return true;
    }
};

Game& game() {
    static Game* g = new Game; // SDL and GL outlive the benchmark library's static teardown
    return *g;
}

double ms_since(clock_type::time_point t) { return std::chrono::duration<double, std::milli>(clock_type::now() - t).count(); }

// One frame; returns its length and adds the picture's own calls to `own_ms`.
double frame(double& own_ms) {
    Game& g = game();
    const auto start = clock_type::now();
    g.session->step();
    g.renderer->draw(g.session->world(), width, height);
    const auto own = clock_type::now();
    g.pictures->after_draw(width, height);
    g.pictures->collect();
    own_ms += ms_since(own);
    g.window->present();
    return ms_since(start);
}

void report(benchmark::State& state, std::vector<double>& frames, double own_ms, int pictures) {
    frames.erase(frames.begin(), frames.begin() + std::min<std::size_t>(frames.size(), 10)); // warming up
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["max_ms"] = frames.back();
    state.counters["over_20ms"] = double(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 20.0; }));
    state.counters["own_ms_per_picture"] = pictures > 0 ? own_ms / pictures : 0.0;
}

// Plain frames: the yardstick.
void BM_FramesWithoutPictures(benchmark::State& state) {
    if (!game().open()) return state.SkipWithError("no window here");
    std::vector<double> frames;
    double own = 0;
    for (auto _ : state) frames.push_back(frame(own));
    report(state, frames, own, 0);
}

// A picture asked for every 30th frame, as a hunt's kills never come closer.
void BM_FramesWithAPictureEveryHalfSecond(benchmark::State& state) {
    if (!game().open()) return state.SkipWithError("no window here");
    const fs::path dir = fs::temp_directory_path() / ("brannoch-bench-pictures-" + std::to_string(::getpid()));
    std::vector<double> frames;
    double own = 0;
    std::vector<double> around; // the frame a picture is taken from and the two after it
    int asked = 0, n = 0;
    for (auto _ : state) {
        const int phase = n++ % 30;
        if (phase == 0) game().pictures->request(dir / ("kill-" + std::to_string(++asked) + ".png"));
        frames.push_back(frame(own));
        if (phase < 3 && n > 10) around.push_back(frames.back());
    }
    while (game().pictures->busy() > 0) frame(own);
    report(state, frames, own, asked);
    state.counters["around_max_ms"] = *std::max_element(around.begin(), around.end());
    std::error_code ec;
    state.counters["written"] = double(std::distance(fs::directory_iterator(dir, ec), fs::directory_iterator()));
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_FramesWithoutPictures)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(BM_FramesWithAPictureEveryHalfSecond)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

} // namespace
