// The progress writes of a start-up and of level completions, again and again, on a store
// file: the kill test stops this at random moments and checks what a later start finds.
//
//   store_kill_child FILE [open-only | put-aside]
//
// Writes a byte to standard output once the store is open and another once its first level
// completion is stored, then never stops by itself. With open-only it only opens the store
// (which applies changes put aside by an earlier run) and then waits. With put-aside it writes
// the changes an exit would put aside beside FILE, again and again, without opening it.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/store/player_prefs.hpp"
#include "engine/store/put_aside.hpp"
#include "engine/store/settings_store.hpp"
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
} // namespace

int main(int argc, char** argv) {
    const bool open_only = argc == 3 && std::string_view(argv[2]) == "open-only";
    const bool put_aside = argc == 3 && std::string_view(argv[2]) == "put-aside";
    if (argc != 2 && !open_only && !put_aside) {
        std::fprintf(stderr, "usage: store_kill_child FILE [open-only | put-aside]\n");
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
