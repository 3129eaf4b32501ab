// The trophy log on a real file: a kill written into a full log (its durable commit and the
// dropping of the oldest in the same transaction, as in the frame of the kill), and what the
// Trophies page reads when it opens.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/settings_store.hpp"
#include "engine/store/trophy_log.hpp"

namespace {

namespace fs = std::filesystem;

struct FullLog {
    fs::path dir = fs::temp_directory_path() / ("brannoch-trophy-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::TrophyLog> log;
    long made = 0;

    FullLog() {
        fs::remove_all(dir);
        store = engine::SettingsStore::open_file(dir / "settings.sqlite3");
        log = engine::TrophyLog::open_file(dir / "settings.sqlite3");
        while (log->count() < engine::TrophyLog::kept_newest) add();
    }
    ~FullLog() {
        log.reset();
        store.reset();
        fs::remove_all(dir);
    }
    void add() {
        static const char* const kinds[] = {"deer", "boar", "wolf"};
        engine::TrophyRecord k;
        k.kind = kinds[made % 3];
        k.distance = double(made % 400);
        k.points = made % 1000;
        ++made;
        log->add(k, false);
    }
};

void BM_KillIntoAFullLog(benchmark::State& state) {
    FullLog full;
    for (auto _ : state) full.add();
    state.counters["kept"] = double(full.log->count());
}
BENCHMARK(BM_KillIntoAFullLog)->Unit(benchmark::kMicrosecond);

void BM_TrophiesPageReads(benchmark::State& state) {
    FullLog full;
    for (auto _ : state) {
        benchmark::DoNotOptimize(full.log->best_by_kind());
        benchmark::DoNotOptimize(full.log->newest(0, 5));
        benchmark::DoNotOptimize(full.log->count());
    }
}
BENCHMARK(BM_TrophiesPageReads)->Unit(benchmark::kMicrosecond);

} // namespace
