#include "app/run.hpp"

#include <cstdio>

#include "engine/engine.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/settings_store.hpp"

namespace app {

namespace {

std::filesystem::path data_dir(const Options& o) { return o.data_dir ? *o.data_dir : engine::default_data_dir(); }

int print_store(const Options& o) {
    auto store = engine::SettingsStore::open_file(data_dir(o) / engine::settings_file_name);
    for (const auto& [key, value] : store->all()) std::printf("%s=%d\n", key.c_str(), value);
    return 0;
}

int run_headless(const Options& o) {
    engine::StreamLogSink out(stdout);
    engine::log::add_sink(&out);
    auto store = engine::SettingsStore::open_file(data_dir(o) / engine::settings_file_name);
    engine::World world;
    engine::ManualClock clock(1.0 / 60.0);
    const double seconds = o.seconds > 0 ? o.seconds : 60.0;
    const auto frames = static_cast<long>(seconds * 60.0 + 0.5);
    for (long i = 0; i < frames; ++i) world.run_frame(clock);
    engine::log::remove_sink(&out);
    return 0;
}

} // namespace

int run(const Options& o) {
    if (o.print_store) return print_store(o);
    if (o.has_window) return 1; // no window frontend in this build
    return run_headless(o);
}

} // namespace app
