// A folder the store cannot write: played on from a copy of the progress in memory.

#include "engine/store/store_impl.hpp"

#include <optional>

#include "engine/store/store_image.hpp"

namespace engine {

using store_detail::Connection;
using store_detail::Problem;
using store_detail::with_suffix;

// Opens an image of the file as a connection in memory. The old connection is replaced only after
// both steps worked; if either fails, give_up_on_file gets the joined reasons. Lack of space may
// pass, so that case waits for the file, while other problems end its use for this run.
void SettingsStore::Impl::play_on_a_copy(Problem problem, const std::string& why) {
    std::string unreadable;
    const std::optional<std::string> image = store_detail::store_image(file, unreadable);
    if (!image) return give_up_on_file(why + "; and it cannot be read: " + unreadable);
    Connection::Opened copy = Connection::open_image(*image);
    if (!copy.connection) return give_up_on_file(why + "; and it cannot be read: " + copy.message);
    connection = std::move(copy.connection);
    // file keeps its path in this branch because reconnect() needs it for the lock and the open;
    // the other branch empties it and leaves the path in copied_from.
    if (problem == Problem::no_space) {
        waiting_for_file = true;
        waiting_reason = why;
        warned_unwritten = true; // said here; the line when they are saved follows
        log::warning(name() + " cannot be written (" + why + "); playing on its progress, keeping changes in memory "
                     "and saving them once it can be written");
    } else {
        log::warning(name() + " cannot be written (" + why + "); playing on a copy of its progress in memory, this "
                     "run's progress will not be kept");
        copied_from = file;
        file.clear();
    }
}

// True means the waiting is over, either on the file or, when the folder's lock cannot be had, on
// the copy in memory. False leaves waiting_for_file set, with the cause in waiting_reason.
bool SettingsStore::Impl::reconnect() {
    if (!owner.held()) {
        const store_detail::FolderLock::Result lock = owner.take(with_suffix(file, ".lock"));
        if (lock == store_detail::FolderLock::Result::taken || lock == store_detail::FolderLock::Result::not_possible) {
            log::warning(name() + " is now in use by another copy of the game; this one goes on with a memory-only "
                         "store, progress will not be kept");
            // The copy in memory becomes the store: what waits is written into it.
            copied_from = file;
            file.clear();
            waiting_for_file = false;
            return true;
        }
        if (lock != store_detail::FolderLock::Result::owned) {
            waiting_reason = "no room for its lock file";
            return false;
        }
    }
    Connection::Opened opened = Connection::open(file.string());
    if (!opened.connection) {
        waiting_reason = opened.message;
        return false;
    }
    // The copy in memory is given up only now that the file has opened, so a failed try leaves it
    // in use.
    connection = std::move(opened.connection);
    waiting_for_file = false;
    return true;
}

} // namespace engine
