// The settings store on a real file: a level completion's reads and writes as one durable
// grouped commit (synchronous FULL), a single write outside a group, and a balance's addition.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/settings_store.hpp"

namespace {

namespace fs = std::filesystem;

struct StoreFile {
    fs::path dir = fs::temp_directory_path() / ("brannoch-store-bench-" + std::to_string(::getpid()));
    StoreFile() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StoreFile() { fs::remove_all(dir); }
};

// What booking a completed level does: unlock, best stars and seconds, the score over ten
// levels, the coins.
void BM_LevelCompletionCommit(benchmark::State& state) {
    StoreFile where;
    auto store = engine::SettingsStore::open_file(where.dir / "settings.sqlite3");
    for (int n = 1; n <= 10; ++n) {
        store->set_int("LEVEL_STARS" + std::to_string(n), 0);
        store->set_int("LEVEL_REMAINING_TIME" + std::to_string(n), 0);
    }
    int round = 0;
    for (auto _ : state) {
        engine::SettingsStore::WriteGroup group(*store);
        const int level = round++ % 10 + 1;
        store->add_int("LEVEL", 1);
        store->set_int("LEVEL_STARS" + std::to_string(level), round % 8 + 1);
        store->set_int("LEVEL_REMAINING_TIME" + std::to_string(level), round % 90);
        int score = 0;
        for (int n = 1; n <= 10; ++n)
            score += store->get_int("LEVEL_STARS" + std::to_string(n)) * store->get_int("LEVEL_REMAINING_TIME" + std::to_string(n));
        store->set_int("SCORES", score);
        store->add_int("TOTAL_STARS", 1500);
    }
}
BENCHMARK(BM_LevelCompletionCommit)->Unit(benchmark::kMicrosecond);

void BM_SingleWrite(benchmark::State& state) {
    StoreFile where;
    auto store = engine::SettingsStore::open_file(where.dir / "settings.sqlite3");
    int value = 0;
    for (auto _ : state) store->set_int("GDPR", ++value & 1);
}
BENCHMARK(BM_SingleWrite)->Unit(benchmark::kMicrosecond);

// A reward outside a group: one statement adds it, and the balance is read back for its label.
void BM_BalanceAdd(benchmark::State& state) {
    StoreFile where;
    auto store = engine::SettingsStore::open_file(where.dir / "settings.sqlite3");
    for (auto _ : state) benchmark::DoNotOptimize(store->add_int("Earning", 10));
}
BENCHMARK(BM_BalanceAdd)->Unit(benchmark::kMicrosecond);

} // namespace
