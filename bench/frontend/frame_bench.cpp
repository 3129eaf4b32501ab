// Whole frames of the heaviest level in the window: step the game, draw, present. The plain
// view, through the scope (also with fifty impacts in view), and the bullet camera following a
// shot.
//
//   bench/frontend/frame_rate.sh     (Xvfb, Mesa's llvmpipe on two cores)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <ctime>
#include <memory>
#include <vector>
#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/desktop_settings.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frame_pacer.hpp"
#include "frontend/meshes.hpp"
#include "frontend/renderer.hpp"
#include "frontend/shaders.hpp"
#include "frontend/sdl_input.hpp"
#include "frontend/window.hpp"
#include "shooting/look_controller.hpp"

namespace {

constexpr int heaviest_level = 15;
constexpr int bullet_camera_level = 3;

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

    // Straight into the level, as --level does.
    void start_level(int n) {
        session->start_level(n);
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

engine::Slider* zoom_slider() {
    engine::GameObject* o = game().world().find_object("Canvas/GamePlay/ZoomingSlider");
    return o ? o->get_component<engine::Slider>() : nullptr;
}

// The slider's lowest value is the plain view; each step above it a stronger scope.
void unzoom() {
    if (engine::Slider* s = zoom_slider()) s->set_value(s->min_value());
}
void zoom_in() {
    if (engine::Slider* s = zoom_slider()) s->set_value(s->min_value() + 1);
}

// Processor seconds of every thread of the process (the rasteriser's too).
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Fragments shaded and fragments that passed the depth test in one frame, per pixel of the
// window, where the driver counts them.
struct Fragments {
    double shaded = -1, kept = -1;
};

template <class Frame>
Fragments count_fragments(Frame&& frame) {
    Fragments f;
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return f;
    GLuint q[2];
    glGenQueries(2, q);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q[0]);
    glBeginQuery(GL_SAMPLES_PASSED, q[1]);
    frame();
    glEndQuery(GL_SAMPLES_PASSED);
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 shaded = 0, kept = 0;
    glGetQueryObjectui64v(q[0], GL_QUERY_RESULT, &shaded);
    glGetQueryObjectui64v(q[1], GL_QUERY_RESULT, &kept);
    glDeleteQueries(2, q);
    constexpr double pixels = 1280.0 * 720.0;
    f.shaded = double(shaded) / pixels;
    f.kept = double(kept) / pixels;
    return f;
}

// Processor seconds of the calling thread alone: the game, the recording of the frame and
// the driver's vertex work, without the rasteriser's threads.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void run(benchmark::State& state) {
    const double cpu_before = cpu_seconds();
    const double main_before = thread_seconds();
    for (auto _ : state) game().frame();
    glFinish();
    // What a frame costs in processor time over all threads: on a busy machine the frame
    // rate reads low while this stays put.
    state.counters["cpu_ms"] = 1000.0 * (cpu_seconds() - cpu_before) / double(state.iterations());
    state.counters["main_ms"] = 1000.0 * (thread_seconds() - main_before) / double(state.iterations());
    const auto& r = game().renderer->last_frame();
    // The rate over real time (the counter uses the benchmark's clock, real time here).
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = r.meshes;
    state.counters["mesh_tris"] = r.mesh_triangles;
    state.counters["scenery"] = r.scenery;
    state.counters["terrain_tris"] = r.terrain_triangles;
    state.counters["shadows"] = r.shadows;
    state.counters["scope"] = r.scope;
    state.counters["bullet_camera"] = r.other_camera;
    const Fragments f = count_fragments([] { game().frame(); });
    state.counters["frag_per_px"] = f.shaded;
    state.counters["kept_per_px"] = f.kept;
}

void BM_LevelFrame(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    game().start_level(heaviest_level);
    unzoom();
    for (int i = 0; i < 60; ++i) game().frame();
    run(state);
}

void BM_LevelFrameThroughScope(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    zoom_in();
    for (int i = 0; i < 60; ++i) game().frame();
    run(state);
    unzoom();
}

// Through the scope with fifty impacts in view, their dust and marks held at their start so
// every frame draws them all.
void BM_LevelFrameThroughScopeWithEffects(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    game().start_level(heaviest_level);
    engine::World& w = game().world();
    auto impact = engine::Resources::get().require<engine::ObjectTemplate>("effects/impact");
    auto* terrain = w.find_first<engine::TerrainCollider>();
    engine::Transform& eye = engine::Camera::main()->transform();
    glm::vec3 ahead = eye.forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const glm::vec3 side{ahead.z, 0, -ahead.x};
    for (int i = 0; i < 50; ++i) {
        glm::vec3 p = eye.position() + ahead * (60.f + 5.f * float(i)) + side * (float(i % 7) - 3.f) * 4.f;
        p.y = terrain ? terrain->height_at(p.x, p.z) : 0.f;
        engine::GameObject& o = w.instantiate(*impact);
        o.transform().set_position(p);
        o.transform().look_at(p + glm::vec3(0, 1, 0));
        for (engine::Effect* e : o.get_components<engine::Effect>()) e->lifetime = 0;
    }
    zoom_in();
    for (int i = 0; i < 60; ++i) game().frame();
    run(state);
    state.counters["effects"] = game().renderer->last_frame().effects;
    unzoom();
}

void BM_LevelFrameBulletCamera(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    // The staged shot needs a deer in reach of a level shot from the starting point: level 3
    // has one; the heaviest level's herd stands too far for the look-ahead to meet it.
    game().start_level(bullet_camera_level);
    engine::World& w = game().world();
    // Face a deer and fire; the action camera takes the view while the bullet flies. A shot
    // that will miss brings no bullet camera: the next deer, nearest first, until one does.
    engine::GameObject* player = w.find_with_tag("Player");
    unzoom();
    std::vector<engine::GameObject*> deer;
    for (engine::GameObject* a : w.find_all_with_tag("Enemy"))
        if (a->name().rfind("Deer", 0) == 0) deer.push_back(a); // a level shot from eye height meets a deer
    auto distance = [&](engine::GameObject* a) {
        return glm::length(a->transform().position() - player->transform().position());
    };
    std::sort(deer.begin(), deer.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
    engine::Camera* view = engine::Camera::main();
    auto* look = w.find_first<shooting::LookController>();
    for (engine::GameObject* target : deer) {
        if (!look) break;
        // Onto the body, as a player's drag would turn the view.
        const engine::Transform* body = target->transform().find("Model/Body");
        const glm::vec3 to = (body ? body->position() : target->transform().position()) - view->transform().position();
        const glm::vec3 ahead = view->transform().forward();
        look->turn_now(glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z)),
                       glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z)))));
        game().frame();
        frontend::press_fire(w);
        for (int i = 0; i < 10; ++i) game().frame();
        if (game().renderer->last_frame().other_camera) break;
        for (int i = 0; i < 80; ++i) game().frame(); // the bolt cycles
    }
    if (!game().renderer->last_frame().other_camera) {
        state.SkipWithError("no shot brought the bullet camera");
        return;
    }
    run(state);
    // The flight lasts about 180 frames: a run that outlasts it measures the plain view.
    if (!game().renderer->last_frame().other_camera) state.SkipWithError("the bullet camera ended before the run");
}

// The ceiling the views are held against: the window's pixels shaded once a frame by the
// scene's own program (lit vertices, an interpolated colour, the depth test on), as one
// full-screen quad of scene vertices, then presented like a frame.
void BM_FillCeiling(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    const unsigned program = frontend::make_program(frontend::scene_vertex_shader, frontend::scene_fragment_shader);
    // Clip space is the world here: identity matrices, the eye at the origin, no fog.
    const glm::vec3 n{0, 0, -1}, c{0.4f, 0.5f, 0.3f};
    const frontend::MeshVertex quad[] = {{{-1, -1, 0.5f}, n, c}, {{-1, 1, 0.5f}, n, c}, {{1, 1, 0.5f}, n, c},
                                         {{-1, -1, 0.5f}, n, c}, {{1, 1, 0.5f}, n, c}, {{1, -1, 0.5f}, n, c * 0.5f}};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    for (int a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), 3, GL_FLOAT, GL_FALSE, sizeof(frontend::MeshVertex),
                              reinterpret_cast<void*>(std::size_t(a) * sizeof(glm::vec3)));
    }
    glUseProgram(program);
    const glm::mat4 identity(1.f);
    const glm::mat3 normal(1.f);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_projection"), 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_model"), 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(glGetUniformLocation(program, "u_normal_matrix"), 1, GL_FALSE, &normal[0][0]);
    glUniform4f(glGetUniformLocation(program, "u_color"), 1, 1, 1, 1);
    glUniform3f(glGetUniformLocation(program, "u_sun_direction"), 0, 0, -1);
    glUniform3f(glGetUniformLocation(program, "u_sun_color"), 1, 1, 1);
    glUniform1f(glGetUniformLocation(program, "u_fog_density"), 0);
    glViewport(0, 0, 1280, 720);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    auto frame = [] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        game().window->present();
    };
    for (int i = 0; i < 30; ++i) frame();
    const double cpu_before = cpu_seconds();
    const double main_before = thread_seconds();
    for (auto _ : state) frame();
    glFinish();
    state.counters["cpu_ms"] = 1000.0 * (cpu_seconds() - cpu_before) / double(state.iterations());
    state.counters["main_ms"] = 1000.0 * (thread_seconds() - main_before) / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const Fragments f = count_fragments(frame);
    state.counters["frag_per_px"] = f.shaded;
    state.counters["kept_per_px"] = f.kept;
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// The window's loop capped at 60 frames per second (each frame shown when it is due) over 20 s of the heaviest level from its
// start, a shot fired at 5 s, the 3D view's resolution on Auto as the window starts it: the
// intervals between presented frames once the first second of play has passed, as
// percentiles, the longest, how many took over 20 and over 25 ms, and the share of frames
// drawn at full resolution.
void BM_PacedAt60(benchmark::State& state) {
    if (!game().open()) {
        state.SkipWithError("no display: run under Xvfb");
        return;
    }
    using steady = std::chrono::steady_clock;
    constexpr double seconds = 20, settle = 1, shot_at = 5;
    std::vector<double> intervals;
    intervals.reserve(std::size_t(seconds * 60 * 2));
    int frames = 0, at_full = 0;
    // BENCH_RENDER_SCALE=100, 75 or 50 holds it at one scale instead, to compare.
    const char* held = std::getenv("BENCH_RENDER_SCALE");
    game().renderer->set_render_scale(held ? engine::RenderScale(std::atoi(held)) : engine::RenderScale::Auto);
    for (auto _ : state) {
        intervals.clear();
        game().session->start_level(heaviest_level);
        unzoom();
        const auto start = steady::now();
        frontend::FramePacer<> pacer(60, start);
        auto last = start, presented = start;
        bool fired = false;
        for (;;) {
            const auto now = steady::now();
            const double t = std::chrono::duration<double>(now - start).count();
            if (t >= seconds) break;
            if (!fired && t >= shot_at) fired = frontend::press_fire(game().world());
            game().session->step(std::chrono::duration<double>(now - last).count());
            last = now;
            game().renderer->draw(game().world(), 1280, 720);
            if (t >= settle) {
                ++frames;
                at_full += game().renderer->last_frame().render_scale == 100;
            }
            pacer.wait();
            game().window->present();
            const auto shown = steady::now();
            if (t >= settle) intervals.push_back(1000.0 * std::chrono::duration<double>(shown - presented).count());
            presented = shown;
        }
    }
    std::sort(intervals.begin(), intervals.end());
    auto at = [&](double q) { return intervals.empty() ? 0.0 : intervals[std::size_t(q * double(intervals.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = intervals.empty() ? 0.0 : intervals.back();
    state.counters["over_20ms"] = double(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 20; }));
    state.counters["over_25ms"] = double(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 25; }));
    state.counters["full_share"] = frames > 0 ? double(at_full) / double(frames) : 0.0;
    // The other views are measured at full resolution.
    game().renderer->set_render_scale(engine::RenderScale::Full);
    state.counters["fps"] = intervals.empty() ? 0.0 : 1000.0 * double(intervals.size()) / [&] {
        double sum = 0;
        for (double ms : intervals) sum += ms;
        return sum;
    }();
}

} // namespace

BENCHMARK(BM_FillCeiling)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFrameThroughScope)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFrameThroughScopeWithEffects)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
// A fixed count of frames, all inside one slow-motion flight.
BENCHMARK(BM_LevelFrameBulletCamera)->Unit(benchmark::kMillisecond)->Iterations(150)->UseRealTime();
BENCHMARK(BM_PacedAt60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
