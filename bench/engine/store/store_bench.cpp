// The settings store on a real file: a level completion's reads and writes as one durable
// grouped commit (synchronous FULL), a single write outside a group, a balance's addition, and
// a start: opening a store with a first run's keys, as it is and after a damaged page, when
// what is still readable is copied into a new file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.hpp"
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

// A first run's keys and a few levels' results, in a store closed as the game closes it.
void fill_progress(const fs::path& file) {
    auto store = engine::SettingsStore::open_file(file);
    engine::SettingsStore::WriteGroup group(*store);
    for (const char* key : {"IS_FIRST_TIME", "IS_UPDATED_1_4", "IS_LOCKED_GUN1", "GDPR"}) store->set_int(key, 1);
    for (const char* key : {"IS_LOCKED_GUN2", "IS_LOCKED_GUN3", "IS_LOCKED_GUN4", "IS_LOCKED_GUN5", "INTERSTITIAL_AD"})
        store->set_int(key, 0);
    store->set_int("LEVEL", 5);
    store->set_int("TOTAL_STARS", 6000);
    store->set_int("SCORES", 900);
    for (int n = 1; n <= 10; ++n) {
        store->set_int("LEVEL_STARS" + std::to_string(n), n < 5 ? 6 : 0);
        store->set_int("LEVEL_REMAINING_TIME" + std::to_string(n), n < 5 ? 40 : 0);
    }
}

// Opening and closing the store at a start, nothing to repair.
void BM_StartUp(benchmark::State& state) {
    StoreFile where;
    const fs::path file = where.dir / "settings.sqlite3";
    fill_progress(file);
    for (auto _ : state) benchmark::DoNotOptimize(engine::SettingsStore::open_file(file)->get_int("LEVEL"));
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

// A start on a store with one bad cell pointer: the damaged file is set aside and its other
// entries go into a new one (the copying of the damaged file into place is not timed).
void BM_StartUpOnADamagedStore(benchmark::State& state) {
    StoreFile where;
    const fs::path damaged = where.dir / "damaged.sqlite3";
    fill_progress(damaged);
    {
        std::fstream bytes(damaged, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(4096 + 8 + 2 * 7); // the table's one page, the eighth key
        bytes.write("\xff\xf0", 2);
    }
    const fs::path saves = where.dir / "saves";
    engine::MemoryLogSink quiet; // the warning of each start
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(saves);
        fs::create_directories(saves);
        fs::copy_file(damaged, saves / "settings.sqlite3");
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::SettingsStore::open_file(saves / "settings.sqlite3")->get_int("LEVEL"));
        quiet.clear();
    }
}
BENCHMARK(BM_StartUpOnADamagedStore)->Unit(benchmark::kMicrosecond);

} // namespace
