// A damaged store moved aside and replaced by a new file holding what it could still read.

#include "engine/store/store_impl.hpp"

#include <ctime>
#include <system_error>

#include "engine/store/salvage.hpp"

namespace engine {

namespace fs = std::filesystem;
using store_detail::Connection;
using store_detail::free_damaged_name;
using store_detail::name_taken;
using store_detail::with_suffix;

namespace store_detail {

namespace {
// Local time to the second, 15 characters and the terminator in a buffer of 32. The same second
// can come twice, also when the clocks go back, so the name alone is not unique; free_damaged_name
// sees to that.
std::string timestamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
} // namespace

// symlink_status does not follow links, so a dangling link counts as taken, and so does a name
// whose status can't be read. A leftover log alone is enough, since a store put beside it would
// pick it up.
bool name_taken(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::symlink_status(with_suffix(file, suffix), ec).type() != fs::file_type::not_found) return true;
    return false;
}

// The number is added to the base, not to the last candidate: a second copy in one second ends in
// "-1", a third in "-2". The name is only found free, not reserved.
fs::path free_damaged_name(const fs::path& file) {
    const fs::path base = with_suffix(file, ".damaged-" + timestamp_now());
    fs::path candidate = base;
    for (int n = 1; name_taken(candidate); ++n) candidate = with_suffix(base, "-" + std::to_string(n));
    return candidate;
}

} // namespace store_detail

// Ends with `connection` replaced, or with the store handed to use_memory or give_up_on_file. The
// Connection that reported the damage is destroyed on the way, so a caller must go through
// `connection` again and keep no reference or statement from before.
void SettingsStore::Impl::replace_damaged(std::string why) {
    ++replaced;
    if (connection) {
        connection->leave_files_as_they_are();
        connection.reset();
    }
    if (file.empty()) {
        log::error(name() + " failed (" + why + "); starting it again empty");
        return use_memory();
    }
    // What can still be read goes into a complete new file first; only then is the damaged
    // one moved aside and the new one renamed into its place. A stop in between leaves the
    // new file beside no store, which the next start puts in place (see finish_salvage).
    const store_detail::Salvaged salvaged = store_detail::salvage_rows(file);
    const fs::path salvage_file = salvage_path();
    std::string salvage_failure;
    std::size_t kept_rows = 0;
    // An empty string back means success, with kept_rows set to what was written; with no rows
    // read, no salvage file is made at all.
    if (salvaged.any_rows()) salvage_failure = store_detail::write_salvaged_store(salvage_file, salvaged, kept_rows);
    const bool salvaging = salvaged.any_rows() && salvage_failure.empty();
    // With 120 rows held and 100 kept this says 20. A damaged file's own count can be lower than
    // what was kept, so the difference stops at 0.
    const std::string lost_rows =
        salvaged.held ? std::to_string(*salvaged.held > std::int64_t(kept_rows) ? *salvaged.held - std::int64_t(kept_rows) : 0)
                      : std::string("an unknown number");

    const fs::path moved = free_damaged_name(file);
    // The damaged file still holds the name here, so the salvaged one can't take it and is
    // dropped.
    if (std::string failure = move_aside(moved); !failure.empty()) {
        remove_salvage_file();
        log::error(name() + " is damaged (" + why + ") and could not be moved to " + moved.string() + " (" +
                   failure + "); using a memory-only store, progress will not be kept");
        return use_memory();
    }
    std::string kept;
    if (salvaging) {
        std::error_code ec;
        // Both names are in the same folder, so this is a plain rename and never a copy that could
        // stop half done.
        fs::rename(salvage_file, file, ec);
        store_detail::sync_folder(file.parent_path());
        if (ec)
            kept = "; the " + std::to_string(kept_rows) + " entries it could still read could not be kept (" +
                   ec.message() + ")";
        else
            kept = " with the " + std::to_string(kept_rows) + " entries it could still read; " + lost_rows +
                   " could not be read";
    } else if (!salvage_failure.empty()) {
        remove_salvage_file();
        kept = "; the entries it could still read could not be kept (" + salvage_failure + ")";
    } else if (salvaged.held && *salvaged.held > 0) {
        kept = "; none of its " + std::to_string(*salvaged.held) + " entries could be read";
    }
    log::warning(name() + " is damaged (" + why + "); moved it to " + moved.string() + " and started a fresh store" +
                 kept);
    // Opens the salvaged store if the rename put it there, otherwise starts from no file under
    // this name.
    Connection::Opened opened = Connection::open(file.string());
    if (!opened.connection) return give_up_on_file(opened.message);
    connection = std::move(opened.connection);
}

// The -shm is left out because SQLite rebuilds it from the log. Both other files must copy: any
// error, a missing -wal included, removes what was copied and returns an empty path.
fs::path SettingsStore::Impl::copy_with_its_log() {
    const fs::path copy = free_damaged_name(file);
    std::error_code ec;
    for (const char* suffix : {"", "-wal"}) {
        fs::copy_file(with_suffix(file, suffix), with_suffix(copy, suffix), ec);
        if (ec) {
            remove_copy(copy);
            return {};
        }
    }
    return copy;
}

void SettingsStore::Impl::remove_copy(const fs::path& copy) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal"}) fs::remove(with_suffix(copy, suffix), ec);
}

// The salvage file is a SQLite database too, so a stop while it was written can leave its journal
// or logs. Removing a name that isn't there is no error.
void SettingsStore::Impl::remove_salvage_file() {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(with_suffix(salvage_path(), suffix), ec);
}

void SettingsStore::Impl::finish_salvage() {
    std::error_code ec;
    if (!fs::exists(salvage_path(), ec)) return;
    // The damaged store was not fully moved, so it is still the source to salvage from and the new
    // file may be incomplete.
    if (name_taken(file)) return remove_salvage_file();
    fs::rename(salvage_path(), file, ec);
    store_detail::sync_folder(file.parent_path());
    if (!ec) log::info(name() + ": put in place the store made of what a damaged one still held");
}

std::string SettingsStore::Impl::move_aside(const fs::path& moved) {
    std::error_code ec;
    // The logs first: a stop part-way must never leave a damaged store's log beside a new file.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path from = with_suffix(file, suffix);
        // A store closed cleanly has no logs, and renaming a missing file would fail the whole
        // move.
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
        fs::rename(from, with_suffix(moved, suffix), ec);
        if (ec) return from.string() + ": " + ec.message();
    }
    // The main file goes last: until this succeeds name_taken still finds it, and finish_salvage
    // won't put a new file in its place.
    fs::rename(file, moved, ec);
    if (ec) return ec.message();
    store_detail::sync_folder(file.parent_path());
    return {};
}

} // namespace engine
