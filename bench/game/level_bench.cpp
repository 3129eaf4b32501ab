// A frame of the heaviest level of the real gameplay scene, headless: every animal moving,
// 20 bullets in flight; and level 15 with 50 impact effects alive besides.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/session.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/effect.hpp"
#include "engine/ui/controls.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/gameplay/damage_manager.hpp"
#include "game/controls/hunt_readouts.hpp"
#include "shooting/bullet.hpp"
#include "shooting/look_controller.hpp"

namespace {

// The level with the most animals.
int heaviest_level(engine::World& w) {
    int best = 1;
    std::size_t most = 0;
    for (int n = 1;; ++n) {
        engine::GameObject* level = w.find_object("Levels/Level " + std::to_string(n));
        if (!level) break;
        engine::Transform* enemies = level->transform().find("Enemies");
        const std::size_t count = enemies ? enemies->children().size() : 0;
        if (count > most) {
            most = count;
            best = n;
        }
    }
    return best;
}

// Fired high over the ground, fanned out, so they fly their whole lifetime.
void fire(engine::World& w, const engine::ObjectTemplate& bullet, int i) {
    const glm::vec3 eye = game::GameManager::player->transform().position() + glm::vec3(0, 2, 0);
    const float a = float(i) * 0.31f;
    engine::GameObject& b = w.instantiate(bullet);
    b.get_component<shooting::Bullet>()->launch(eye, {std::sin(a), 0.35f, std::cos(a)}, 300.f, {0.5f, 0, 0});
}

void BM_HeaviestLevelFrame(benchmark::State& state) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(1); // the gameplay scene, to count the levels' animals
    session.start_level(heaviest_level(session.world()));
    engine::World& w = session.world();
    auto bullet = engine::Resources::get().require<engine::ObjectTemplate>("bullets/rifle");
    int fired = 0;
    session.run_for(1.0); // everything has had its first frame
    for (auto _ : state) {
        state.PauseTiming();
        while (w.find_all<shooting::Bullet>().size() < 20) fire(w, *bullet, fired++);
        state.ResumeTiming();
        session.step();
    }
    state.counters["animals"] = double(w.find_all<game::DamageManager>().size());
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMicrosecond);

// Level 15 with 20 bullets in flight and 50 impacts alive (dust, marks): the effects' share of
// a frame is their age and their place, nothing more.
void BM_Level15FrameWithEffects(benchmark::State& state) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(15);
    engine::World& w = session.world();
    auto bullet = engine::Resources::get().require<engine::ObjectTemplate>("bullets/rifle");
    auto impact = engine::Resources::get().require<engine::ObjectTemplate>("effects/impact");
    session.run_for(1.0);
    const glm::vec3 at = game::GameManager::player->transform().position();
    auto impacts = [&] {
        std::size_t n = 0;
        for (engine::Effect* e : engine::Effect::live()) n += &e->game_object().world() == &w && e->kind == engine::EffectKind::mark;
        return n;
    };
    int fired = 0, made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (w.find_all<shooting::Bullet>().size() < 20) fire(w, *bullet, fired++);
        while (impacts() < 50) {
            engine::GameObject& o = w.instantiate(*impact);
            const float a = float(made++) * 0.61f;
            o.transform().set_position(at + glm::vec3(std::sin(a), 0, std::cos(a)) * (5.f + float(made % 40)));
            w.destroy(o, 8.0);
        }
        state.ResumeTiming();
        session.step();
    }
    state.counters["effects"] = double(impacts());
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Level15FrameWithEffects)->Unit(benchmark::kMicrosecond);

// The scope's range readout on level 15: what the aim is on, measured once, with the
// crosshair on the ground ahead (arg 0) and on the open sky (arg 1), where every side ray
// runs the camera's whole reach.
void BM_RangeReadout(benchmark::State& state) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(15);
    engine::World& w = session.world();
    session.run_for(1.0);
    auto& look = *w.find_first<shooting::LookController>();
    look.turn_now(0.f, state.range(0) == 0 ? -4.f : 30.f);
    session.run_for(0.2);
    auto& readouts = *w.find_first<game::HuntReadouts>();
    int metres = 0;
    for (auto _ : state) benchmark::DoNotOptimize(metres = readouts.measure_range());
    state.counters["metres"] = double(metres);
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RangeReadout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the window asks of the control layer every frame of play: whether the pause button is
// there to press (the hit test that says the view is the player's) and where the zoom slider is.
void BM_ShownControlsInPlay(benchmark::State& state) {
    app::GameSession session({engine::default_content_dir()});
    session.start_level(15);
    engine::World& w = session.world();
    session.run_for(1.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::shown_control(w, engine::ControlKind::pause));
        benchmark::DoNotOptimize(engine::shown_zoom_slider(w));
    }
}
BENCHMARK(BM_ShownControlsInPlay)->Unit(benchmark::kMicrosecond);

} // namespace
