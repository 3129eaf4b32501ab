// The progress writes of a start-up and of level completions, again and again, on a store
// file: the kill test stops this at random moments and checks what a later start finds.
//
//   store_kill_child FILE [open-only | put-aside | trophies]
//
// Writes a byte to standard output once the store is open and another once its first level
// completion (or kill) is stored, then never stops by itself. With open-only it only opens the
// store (which applies changes put aside by an earlier run) and then waits. With put-aside it
// writes the changes an exit would put aside beside FILE, again and again, without opening it.
// With trophies it makes kills into the trophy log instead, kill n with every field worked out
// from n (its distance).

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>
#include <string_view>

#include "engine/store/player_prefs.hpp"
#include "engine/store/put_aside.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/trophy_log.hpp"
#include "game/core/app_constants.hpp"
#include "game/core/init_preferences.hpp"
#include "game/screens/level_complete.hpp"

namespace prefs = engine::PlayerPrefs;
using game::AppConstants;

namespace {
void start_up() {
    prefs::WriteGroup group; // as InitPreferences does when it first runs
    game::initialise_first_run();
    game::upgrade_1_4();
}
// Kill n, as the kill test expects to find it.
engine::TrophyRecord kill_number(long n) {
    static const char* const kinds[] = {"deer", "boar", "wolf"};
    engine::TrophyRecord k;
    k.kind = kinds[n % 3];
    k.distance = double(n);
    k.head = n % 2 == 1;
    k.points = 7 * n;
    k.gun = int(n % 5) + 1;
    k.level = int(n % 16);
    k.killed_at = 1'800'000'000 + n;
    return k;
}

// Goes on from the last kill stored.
int make_kills(engine::TrophyLog& log) {
    const std::vector<engine::TrophyRecord> last = log.newest(0, 1);
    long n = last.empty() ? 1 : long(last.front().distance) + 1;
    for (bool first = true;; first = false, ++n) {
        log.add(kill_number(n), n % 4 == 0);
        if (first && ::write(1, "c", 1) != 1) return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool open_only = argc == 3 && std::string_view(argv[2]) == "open-only";
    const bool put_aside = argc == 3 && std::string_view(argv[2]) == "put-aside";
    const bool trophies = argc == 3 && std::string_view(argv[2]) == "trophies";
    if (argc != 2 && !open_only && !put_aside && !trophies) {
        std::fprintf(stderr, "usage: store_kill_child FILE [open-only | put-aside | trophies]\n");
        return 2;
    }
    if (put_aside) {
        namespace detail = engine::store_detail;
        detail::PutAside changes;
        for (int level = 1; level <= 200; ++level)
            changes.steps.push_back({detail::PendingWrites::Step::Kind::add, "TOTAL_STARS", 5});
        changes.steps.push_back({detail::PendingWrites::Step::Kind::set, "LEVEL", 9});
        if (::write(1, "r", 1) != 1) return 1;
        for (int round = 0;; ++round) {
            changes.id = "round-" + std::to_string(round);
            if (!detail::write_put_aside(detail::put_aside_file(argv[1]), changes).empty()) return 1;
        }
    }
    auto store = engine::SettingsStore::open_file(argv[1]);
    prefs::attach(store.get());
    if (::write(1, "r", 1) != 1) return 1;
    if (trophies) {
        auto log = engine::TrophyLog::open_file(argv[1]);
        return make_kills(*log);
    }
    if (open_only)
        for (;;) ::pause();

    start_up();
    for (int round = 0;; ++round) {
        if (round == 1 && ::write(1, "c", 1) != 1) return 1;
        const int level = prefs::get_int(AppConstants::LEVEL);
        if (level > 10) {
            // Every level done: start over, as one group too.
            prefs::WriteGroup group;
            prefs::store().delete_all();
            start_up();
            continue;
        }
        game::book_level_complete({level, level % 8 + 1, 10 * level, 3, 10}, 0);
    }
}
