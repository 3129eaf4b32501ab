// Scene loading and template instantiation. Counters print time per object ("per_item"), so
// runs at 1k, 10k and 100k objects show whether loading grows linearly.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/content/file_template.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/world.hpp"

namespace {

void per_item(benchmark::State& state, double items) {
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A canvas of panels of ten elements each: rect, an image or a text, and in each panel a
// button bound to a handler on the panel by its full path (a look-up among all the panels).
std::string ui_objects(int n, const std::string& parent_path) {
    std::string s;
    int made = 0;
    for (int panel = 0; made < n; ++panel) {
        if (panel) s += ",";
        const std::string name = "Panel " + std::to_string(panel);
        s += R"({"name": ")" + name + R"(", "rect": {"anchored_position": [10, 20], "size": [300, 200]},)";
        s += R"("components": [{"type": "CanvasGroup", "fields": {"alpha": 1}}, {"type": "Toggle"}], "children": [)";
        ++made;
        for (int i = 0; i < 9 && made < n; ++i, ++made) {
            if (i) s += ",";
            s += R"({"name": "Item )" + std::to_string(i) + R"(", "rect": {"anchored_position": [)" + std::to_string(i * 10) +
                 R"(, 0], "size": [30, 30], "pivot": [0, 0]}, "components": [)";
            if (i == 0)
                s += R"({"type": "Image", "fields": {"color": [1, 0.5, 0.2, 1]}}, {"type": "Button", "fields": {"on_click": [{"target": ")" + parent_path + name + R"(", "handler": "set_is_on", "arg": true}]}})";
            else if (i % 2)
                s += R"({"type": "Image", "fields": {"color": "#ff8800", "fill_amount": 0.5}})";
            else
                s += R"({"type": "Text", "fields": {"text": "label", "font_size": 18}})";
            s += "]}";
        }
        s += "]}";
    }
    return s;
}

std::string scene_text(int n) {
    return R"({"scene": "bench", "objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Toggle"}], "children": [)" +
           ui_objects(n - 1, "Canvas/") + "]}]}";
}

struct Fixture {
    engine::TypeRegistry& registry = engine::TypeRegistry::global();
    std::filesystem::path dir;
    std::unique_ptr<engine::Resources> resources;
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(dir / "resources");
        std::ofstream(dir / "resources/popup.json")
            << R"({"template": {"name": "Popup", "rect": {}, "components": [{"type": "Toggle"}], "children": [)" + ui_objects(49, "") +
                   "]}}";
        resources = std::make_unique<engine::Resources>(dir / "resources", &registry);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Reading, checking and building: what a scene switch costs.
void BM_LoadScene(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string text = scene_text(n);
    Fixture& f = fixture();
    std::optional<engine::World> world;
    for (auto _ : state) {
        state.PauseTiming(); // tearing the last world down is not loading
        world.reset();
        world.emplace();
        state.ResumeTiming();
        auto doc = engine::read_scene_text(text, "bench.json", *f.resources, f.registry);
        benchmark::DoNotOptimize(engine::build_scene(*world, doc, f.registry));
    }
    per_item(state, n);
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading and checking only (the part a worker thread does for an async load).
void BM_ReadScene(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string text = scene_text(n);
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(engine::read_scene_text(text, "bench.json", *f.resources, f.registry));
    per_item(state, n);
}
BENCHMARK(BM_ReadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The JSON parser alone, for comparison: most of reading is spent here.
void BM_JsonParse(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string text = scene_text(n);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    per_item(state, n);
}
BENCHMARK(BM_JsonParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    Fixture& f = fixture();
    auto popup = f.resources->require<engine::ObjectTemplate>("popup");
    const auto objects = static_cast<const engine::FileTemplate&>(*popup).object_count();
    engine::World world;
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        made.push_back(&world.instantiate(*popup));
        if (made.size() == 100) {
            state.PauseTiming();
            for (auto* o : made) world.destroy(*o);
            made.clear();
            world.step(0.016); // first runs, destructions, compaction
            state.ResumeTiming();
        }
    }
    per_item(state, double(objects));
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
