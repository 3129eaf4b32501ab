#include "app/run.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/app/application.hpp"
#include "engine/content/check_content.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/engine.hpp"
#include "engine/store/data_dir.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/store_readout.hpp"
#include "engine/store/trophy_log.hpp"
#include "app/autoplay.hpp"
#include "app/content_location.hpp"
#include "app/level_count.hpp"
#include "app/recording.hpp"
#include "engine/input/input.hpp"
#include "app/session.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/log.hpp"
#include "game/screens/content_rules.hpp"
#ifdef BRANNOCH_HAVE_WINDOW
#include "app/window.hpp"
#endif

namespace app {

namespace {

std::filesystem::path data_dir(const Options& o) { return o.data_dir ? *o.data_dir : engine::default_data_dir(); }
std::filesystem::path content_dir(const Options& o) { return o.content_dir ? *o.content_dir : default_content_location(); }

// A bot, a replay, a script or the window's staged moves (--show agrees to the consent prompt,
// --fire-after shoots) never play in the player's own save: their progress and their answer to
// the consent prompt would become the player's. --data-dir names a store to keep.
std::unique_ptr<engine::SettingsStore> open_store(const Options& o) {
    // A fire_after of 0 counts as staged too; only a negative value means no shot was asked for.
    const bool staged = !o.show.empty() || o.fire_after >= 0;
    if (!o.data_dir && (o.autoplay || o.replay || o.input || staged)) {
        // With several of these options set, the log names the first in this order: autoplay
        // together with a replay reads "Autoplay".
        const char* who = o.autoplay ? "Autoplay" : o.replay ? "The replay" : o.input ? "The input script" : "A staged run";
        engine::log::info(std::string(who) + " plays on a store of its own; --data-dir to keep it");
        return engine::SettingsStore::open_in_memory();
    }
    return engine::SettingsStore::open_file(data_dir(o) / engine::settings_file_name);
}

// In the store's file when the store is there, else only for the run as the store is.
std::unique_ptr<engine::TrophyLog> open_trophies(const Options& o, const engine::SettingsStore& store) {
    if (!store.is_persistent()) return engine::TrophyLog::open_in_memory();
    return engine::TrophyLog::open_file(data_dir(o) / engine::settings_file_name);
}

// One line per problem; exit 1 when there is any.
int check_content(const Options& o) {
    auto problems = engine::check_content(content_dir(o));
    // The menu's problems are appended after the engine's, so both sets share one printout and one
    // exit code. This check takes the global registry, which run() fills beforehand.
    for (auto& p : game::check_menu_content(content_dir(o), engine::TypeRegistry::global())) problems.push_back(p);
    for (const auto& p : problems) std::printf("%s\n", p.text().c_str());
    if (!problems.empty()) return 1;
    std::printf("content in %s: no problems\n", content_dir(o).string().c_str());
    return 0;
}

// Only reads: a missing or damaged store is reported (exit 1), never made or moved aside.
int print_store(const Options& o) {
    // Entries go to stdout as key=value and everything else to stderr, so the output can be piped.
    // An empty file is only noted and still exits 0.
    const std::filesystem::path file = data_dir(o) / engine::settings_file_name;
    const engine::StoreReadout readout = engine::read_settings_file(file);
    if (!readout.problem.empty()) {
        std::fprintf(stderr, "brannoch: %s\n", readout.problem.c_str());
        return 1;
    }
    if (readout.empty_file) std::fprintf(stderr, "brannoch: %s is an empty file (0 bytes): no progress stored\n", file.string().c_str());
    for (const std::string& note : readout.notes) std::fprintf(stderr, "brannoch: %s\n", note.c_str());
    for (const auto& [key, value] : readout.entries) std::printf("%s=%d\n", key.c_str(), value);
    return 0;
}

// The store's keys in key order, as a recording keeps them.
InputRecording::Keys stored_keys(const engine::SettingsStore& store) {
    InputRecording::Keys keys = store.all();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A replay starts from the store the recorded run started from: a store of its own takes the
// recorded keys; a store the player named must hold them already, or the replay would go
// another way. Returns false (after saying why) when it cannot start.
bool start_like_the_recording(const Options& o, const InputRecording& recording, engine::SettingsStore& store) {
    if (!o.data_dir) {
        for (const auto& [key, value] : recording.start) store.set_int(key, value);
        return true;
    }
    const std::vector<std::string> differ =
        differences(recording.start, stored_keys(store), "the recorded run began with", "this store holds");
    if (differ.empty()) return true;
    std::fprintf(stderr, "brannoch: --data-dir %s does not hold the progress the recorded run started from, so the "
                         "replay would go another way; leave out --data-dir, or name an empty folder:\n",
                 o.data_dir->string().c_str());
    for (const std::string& d : differ) std::fprintf(stderr, "  %s\n", d.c_str());
    return false;
}

// Only reads, as print_store: a kill a line, newest first.
int print_trophies(const Options& o) {
    const std::filesystem::path file = data_dir(o) / engine::settings_file_name;
    const engine::TrophyReadout readout = engine::read_trophy_file(file);
    if (!readout.problem.empty()) {
        std::fprintf(stderr, "brannoch: %s\n", readout.problem.c_str());
        return 1;
    }
    for (const std::string& note : readout.notes) std::fprintf(stderr, "brannoch: %s\n", note.c_str());
    for (const engine::TrophyRecord& kill : readout.kills) std::printf("%s\n", engine::trophy_line(kill).c_str());
    return 0;
}

int run_headless(const Options& o) {
    engine::StreamLogSink out(stdout, o.log_level);
    engine::log::add_sink(&out);
    auto store = open_store(o);
    auto trophies = open_trophies(o, *store);
    try {
        InputRecording recording;
        if (o.replay) recording = InputRecording::load(*o.replay);
        InputScript script;
        if (o.input) script = InputScript::load(*o.input);
        double seconds = o.seconds > 0 ? o.seconds : 60.0;
        // A replay runs as long as the recorded run did (an old recording: to just past its last event).
        if (o.replay && o.seconds <= 0)
            seconds = double(recording.frames.value_or(recording.last_frame() + 2)) * GameSession::frame_seconds;
        const auto frames = static_cast<long>(seconds / GameSession::frame_seconds + 0.5);
        if (o.replay && recording.frames && std::uint64_t(frames) != *recording.frames) {
            std::fprintf(stderr, "brannoch: --seconds %g: the recorded run lasted %llu frames (%g s); a replay of "
                                 "another length would not end as it did: leave out --seconds\n",
                         o.seconds, static_cast<unsigned long long>(*recording.frames),
                         double(*recording.frames) * GameSession::frame_seconds);
            engine::log::remove_sink(&out);
            return 2;
        }
        if (o.replay && !start_like_the_recording(o, recording, *store)) {
            engine::log::remove_sink(&out);
            return 2;
        }
        if (o.record) recording.start = stored_keys(*store);
        SessionOptions so{content_dir(o), store.get()};
        so.trophies = trophies.get();
        // Headless runs repeat exactly; a replay takes the recorded run's seed and adverts.
        so.ads = o.replay ? recording.ads : o.ads;
        so.seed = o.replay ? recording.seed : o.seed.value_or(engine::Random::default_seed);
        GameSession session(so);
        engine::Input& input = session.world().system<engine::Input>();
        ReplaySource replay(recording, session.world());
        if (o.replay) input.add_source(replay);
        const int level = o.replay ? recording.level : o.level;
        if (level > 0) session.start_level(level);
        if (o.record) {
            recording.seed = so.seed;
            recording.ads = so.ads;
            recording.level = level;
            recording.attach(input);
        }
        Autoplay bot;
        long ran = 0;
        for (; ran < frames && !engine::Application::get().quit_requested(); ++ran) {
            session.step();
            if (o.autoplay) bot.after_frame(session.world());
            if (o.input) script.after_frame(session.world());
        }
        input.set_recorder(nullptr, nullptr);
        if (o.replay) input.remove_source(replay);
        if (o.record) {
            recording.frames = std::uint64_t(ran);
            recording.end = stored_keys(*store);
            recording.save(*o.record);
        }
        if (o.replay && recording.end) {
            const std::vector<std::string> differ = differences(*recording.end, stored_keys(*store));
            if (!differ.empty()) {
                std::fprintf(stderr, "brannoch: the replay of %s ended otherwise than the recorded run:\n",
                             o.replay->string().c_str());
                for (const std::string& d : differ) std::fprintf(stderr, "  %s\n", d.c_str());
                engine::log::remove_sink(&out);
                return 1;
            }
        }
    } catch (...) {
        engine::log::remove_sink(&out); // bad content stops the game: main prints why
        throw;
    }
    engine::log::remove_sink(&out);
    return 0;
}

#ifdef BRANNOCH_HAVE_WINDOW
int run_in_window(const Options& o) {
    engine::StreamLogSink out(stdout, o.log_level);
    engine::log::add_sink(&out);
    auto store = open_store(o);
    auto trophies = open_trophies(o, *store);
    try {
        const int code = run_window(o, content_dir(o), *store, *trophies);
        engine::log::remove_sink(&out);
        return code;
    } catch (...) {
        engine::log::remove_sink(&out);
        throw;
    }
}
#endif

} // namespace

void check_against_content(const Options& o) {
    // Zero or less means no level was asked for, so the content isn't read at all.
    if (o.level <= 0) return;
    const std::optional<int> levels = level_count(content_dir(o), GameSession::gameplay_scene_index);
    // When no count can be had, the level passes here and is left to start_level. With 10 levels,
    // 10 passes and 11 throws.
    if (levels && o.level > *levels)
        throw std::invalid_argument("--level " + std::to_string(o.level) + ": the game has levels 1 to " +
                                    std::to_string(*levels));
}

int run(const Options& o) {
    register_all_types();
    if (o.print_store) return print_store(o);
    if (o.print_trophies) return print_trophies(o);
    if (o.check_content) return check_content(o);
#ifdef BRANNOCH_HAVE_WINDOW
    if (o.has_window) return window_available() ? 0 : 1;
    if (!o.headless) return run_in_window(o);
#else
    if (o.has_window) return 1; // no window frontend in this build
#endif
    return run_headless(o);
}

} // namespace app
