#pragma once
// A long play for the memory benchmarks (headless and in the window): round after round, every
// level of the gameplay scene is loaded and hunted by the autoplay for a while, and the
// resident size is read after each load. `after_step` runs after every frame (the window draws
// there).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/autoplay.hpp"
#include "app/session.hpp"
#include "engine/core/world.hpp"

namespace bench {

// Resident set size in bytes, from /proc/self/statm.
inline double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

// Bytes the heap has handed out and not had back (every arena), beside the resident size: a
// resident size that grows while this holds is the allocator's or the driver's, not ours.
inline double heap_in_use() {
    const struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd); // small blocks and the large ones mapped on their own
}

inline int level_count(engine::World& world) {
    int n = 0;
    while (world.find_object("Levels/Level " + std::to_string(n + 1))) ++n;
    return n;
}

// `rounds` rounds of every level, `seconds` of the game's clock each (15 levels, 40 s and 3
// rounds make 30 minutes). Counters: rss_first_mb after the first load, rss_round_mb after the
// first round, rss_last_mb after the last load, and growth_after_round_kb_per_load, the slope
// from the end of the first round to the last load; heap_round_mb and heap_last_mb the heap in
// use at those two points. Each load is printed on standard error.
inline void long_play(benchmark::State& state, app::GameSession& session, int rounds, double seconds,
                      const std::function<void(long frame)>& after_step = {}) {
    session.start_level(1);
    const int levels = level_count(session.world());
    app::Autoplay bot;
    std::vector<double> rss, heap;
    long frame = 0;
    const auto play = [&](double s) {
        for (long i = 0; i < long(s * 60); ++i, ++frame) {
            session.step();
            bot.after_frame(session.world());
            if (after_step) after_step(frame);
        }
    };
    for (int round = 0; round < rounds; ++round)
        for (int level = 1; level <= levels; ++level) {
            session.start_level(level);
            play(0.5); // the level's first frames drawn and heard
            rss.push_back(resident_bytes());
            heap.push_back(heap_in_use());
            std::fprintf(stderr, "round %d  level %2d  rss %7.1f MB  heap %7.1f MB\n", round + 1, level,
                         rss.back() / 1e6, heap.back() / 1e6);
            play(seconds - 0.5);
        }
    if (rss.empty()) {
        state.SkipWithError("the gameplay scene has no levels");
        return;
    }
    const std::size_t round_end = std::size_t(levels) - 1, later = rss.size() - 1 - round_end;
    state.counters["loads"] = double(rss.size());
    state.counters["rss_first_mb"] = rss.front() / 1e6;
    state.counters["rss_round_mb"] = rss[round_end] / 1e6;
    state.counters["rss_last_mb"] = rss.back() / 1e6;
    state.counters["growth_after_round_kb_per_load"] =
        later > 0 ? (rss.back() - rss[round_end]) / 1e3 / double(later) : 0.0;
    state.counters["heap_round_mb"] = heap[round_end] / 1e6;
    state.counters["heap_last_mb"] = heap.back() / 1e6;
}

} // namespace bench
