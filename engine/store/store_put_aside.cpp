// Changes a store was locked out of at exit: put aside, then applied first at the next start.

#include "engine/store/store_impl.hpp"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;
using store_detail::free_damaged_name;

// Needs an open connection and has to run before other changes enter `pending`, so the older steps
// are replayed first and newer ones win.
void SettingsStore::Impl::take_put_aside() {
    const fs::path aside = put_aside_path();
    store_detail::PutAsideRead read = store_detail::read_put_aside(aside);
    if (!read.problem.empty()) {
        // Moved rather than deleted, so the contents stay for a person to look at and the next
        // start doesn't stumble over them again.
        const fs::path moved = free_damaged_name(aside);
        std::error_code ec;
        fs::rename(aside, moved, ec);
        log::error(name() + ": the changes put aside at the last exit cannot be read (" + read.problem + "); kept as " +
                   moved.string());
        return;
    }
    if (!read.changes) {
        store_detail::remove_put_aside(aside); // a temporary left by a stop while writing one
        return;
    }
    bool applied = false;
    if (connection->put_aside_applied(read.changes->id, applied) == SQLITE_OK && applied) {
        store_detail::remove_put_aside(aside); // the last run applied it and stopped before removing it
        return;
    }
    for (const store_detail::PendingWrites::Step& step : read.changes->steps) pending.replay(step);
    // Set before flush, so the id can be recorded in the same transaction as the changes. Without
    // that record, a stop between commit and removal would replay the file: an add of 5 would
    // count as 10.
    put_aside_id = read.changes->id;
    // Counted now because a successful flush leaves nothing in `pending` to count.
    put_aside_count = pending.count();
    if (!flush(false))
        log::warning(name() + ": " + std::to_string(put_aside_count) +
                     " changes put aside at the last exit wait in memory until the store is free");
}

// Only for after the commit: once the file is gone, the store holds the sole copy of these
// changes.
void SettingsStore::Impl::finish_put_aside() {
    store_detail::remove_put_aside(put_aside_path());
    log::info(name() + ": " + std::to_string(put_aside_count) +
              " changes put aside at the last exit (the store was in use) are saved now");
    put_aside_id.clear();
}

void SettingsStore::Impl::put_aside_at_exit() {
    const std::string why = failure();
    const std::string count = std::to_string(pending.count());
    if (!is_persistent_file()) {
        log::error(name() + ": " + count + " changes could not be saved (" + why + ")");
        return;
    }
    const fs::path aside = put_aside_path();
    // The steps include those replayed at start and still unsaved, so writing to the same path
    // loses none of them. The new id keeps this file from being taken for one already applied.
    const std::string failed = store_detail::write_put_aside(aside, {store_detail::new_put_aside_id(), pending.steps()});
    if (failed.empty())
        log::warning(name() + " could not be written before exit (" + why + "); " + count + " changes are put aside in " +
                     aside.string() + " and saved at the next start");
    else
        log::error(name() + ": " + count + " changes could not be saved (" + why + ") nor put aside (" + failed + ")");
}

} // namespace engine
