// Fuzzing the scene-file loader: any bytes either load (and build, run a frame and save back)
// or give a ContentError; nothing else may happen. The resources are the content tests'
// fixtures, so instances of real templates get expanded and overridden too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/resources.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/scene_writer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/content/test_types.hpp"

namespace {

struct Setup {
    engine::TypeRegistry registry;
    engine::Resources resources{BRANNOCH_CONTENT_FIXTURES "/resources", &registry};
    engine::MemoryLogSink quiet; // keeps the run's output to findings
    Setup() { test_types::register_test_types(registry); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    setup.quiet.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto doc = engine::read_scene_text(text, "fuzz.json", setup.resources, setup.registry);
        engine::World world;
        engine::build_scene(world, doc, setup.registry);
        world.step(1.0 / 60.0);
        const std::string saved = engine::save_scene(world, setup.registry).dump();
        engine::read_scene_text(saved, "saved.json", setup.resources, setup.registry);
    } catch (const engine::ContentError&) {
        // bad content is expected; anything else escapes and is a finding
    }
    return 0;
}
