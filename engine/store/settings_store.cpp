#include "engine/store/settings_store.hpp"

#include "engine/core/log.hpp"
#include "engine/store/folder_lock.hpp"
#include "engine/store/pending_writes.hpp"
#include "engine/store/put_aside.hpp"
#include "engine/store/salvage.hpp"
#include "engine/store/sqlite_connection.hpp"
#include "engine/store/store_image.hpp"
#include "engine/store/wal_check.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

using store_detail::Connection;
using store_detail::Entries;
using store_detail::Problem;
using store_detail::is_busy;
using store_detail::is_damage;

// How often writes kept back by a locked store are tried again.
constexpr double retry_interval_seconds = 0.5;

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

std::string timestamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

bool name_taken(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::symlink_status(with_suffix(file, suffix), ec).type() != fs::file_type::not_found) return true;
    return false;
}

// Never overwrites an earlier damaged copy, even two in the same second.
fs::path free_damaged_name(const fs::path& file) {
    const fs::path base = with_suffix(file, ".damaged-" + timestamp_now());
    fs::path candidate = base;
    for (int n = 1; name_taken(candidate); ++n) candidate = with_suffix(base, "-" + std::to_string(n));
    return candidate;
}

} // namespace

struct SettingsStore::Impl {
    fs::path file; // empty while only in memory
    store_detail::FolderLock owner; // let go only after the connection has closed
    std::unique_ptr<Connection> connection;

    std::string name() const { return file.empty() ? "Memory settings store" : "Settings store " + file.string(); }
    bool is_persistent_file() const { return !file.empty(); }

    void use_memory() {
        file.clear();
        Connection::Opened opened = Connection::open(":memory:");
        if (!opened.connection) throw std::runtime_error("cannot start a memory settings store: " + opened.message);
        connection = std::move(opened.connection);
    }

    void give_up_on_file(const std::string& why) {
        log::error(name() + " cannot be used (" + why + "); using a memory-only store, progress will not be kept");
        use_memory();
    }

    void connect() {
        Connection::Opened opened = Connection::open(file.string());
        if (opened.problem == Problem::damaged) return replace_damaged(opened.message);
        if (opened.problem == Problem::read_only || opened.problem == Problem::no_space)
            return play_on_a_copy(opened.problem, opened.message);
        if (opened.problem != Problem::none) return give_up_on_file(opened.message);
        connection = std::move(opened.connection);
    }

    // --- a folder that can't be written -------------------------------------------------------
    // Reading needs neither: the progress is read into memory and played on. A read-only folder
    // keeps nothing of this run; a full disk (or a failing write) gets the changes once the
    // file can be opened for writing again, tried at each save and every half second.
    bool waiting_for_file = false;
    std::string waiting_reason;

    void play_on_a_copy(Problem problem, const std::string& why) {
        std::string unreadable;
        const std::optional<std::string> image = store_detail::store_image(file, unreadable);
        if (!image) return give_up_on_file(why + "; and it cannot be read: " + unreadable);
        Connection::Opened copy = Connection::open_image(*image);
        if (!copy.connection) return give_up_on_file(why + "; and it cannot be read: " + copy.message);
        connection = std::move(copy.connection);
        if (problem == Problem::no_space) {
            waiting_for_file = true;
            waiting_reason = why;
            warned_unwritten = true; // said here; the line when they are saved follows
            log::warning(name() + " cannot be written (" + why + "); playing on its progress, keeping changes in memory "
                         "and saving them once it can be written");
        } else {
            log::warning(name() + " cannot be written (" + why + "); playing on a copy of its progress in memory, this "
                         "run's progress will not be kept");
            file.clear();
        }
    }

    // True once the file is open for writing. The lock may not have been possible on a disk
    // that was full at start; it is taken now, and a game that took it meanwhile wins.
    bool reconnect() {
        if (!owner.held()) {
            const store_detail::FolderLock::Result lock = owner.take(with_suffix(file, ".lock"));
            if (lock == store_detail::FolderLock::Result::taken || lock == store_detail::FolderLock::Result::not_possible) {
                log::warning(name() + " is now in use by another copy of the game; this one goes on with a memory-only "
                             "store, progress will not be kept");
                // The copy in memory becomes the store: what waits is written into it.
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
        connection = std::move(opened.connection);
        waiting_for_file = false;
        return true;
    }

    std::string failure() const { return waiting_for_file ? waiting_reason : connection->last_error(); }

    int replaced = 0; // times a damaged file was set aside

    // Takes the reason by value: it usually comes from the connection being closed here.
    void replace_damaged(std::string why) {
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
        if (salvaged.any_rows()) salvage_failure = store_detail::write_salvaged_store(salvage_file, salvaged, kept_rows);
        const bool salvaging = salvaged.any_rows() && salvage_failure.empty();
        const std::string lost_rows =
            salvaged.held ? std::to_string(*salvaged.held > std::int64_t(kept_rows) ? *salvaged.held - std::int64_t(kept_rows) : 0)
                          : std::string("an unknown number");

        const fs::path moved = free_damaged_name(file);
        if (std::string failure = move_aside(moved); !failure.empty()) {
            remove_salvage_file();
            log::error(name() + " is damaged (" + why + ") and could not be moved to " + moved.string() + " (" +
                       failure + "); using a memory-only store, progress will not be kept");
            return use_memory();
        }
        std::string kept;
        if (salvaging) {
            std::error_code ec;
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
        Connection::Opened opened = Connection::open(file.string());
        if (!opened.connection) return give_up_on_file(opened.message);
        connection = std::move(opened.connection);
    }

    // The file and its log as they are, under a damaged-copy name; empty when that fails.
    fs::path copy_with_its_log() {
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

    static void remove_copy(const fs::path& copy) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal"}) fs::remove(with_suffix(copy, suffix), ec);
    }

    fs::path salvage_path() const { return with_suffix(file, ".salvaged"); }

    void remove_salvage_file() {
        std::error_code ec;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(with_suffix(salvage_path(), suffix), ec);
    }

    // A salvage stopped after the damaged store was moved aside: its new file goes in place. One
    // stopped earlier left the damaged store where it was, and its unfinished new file goes.
    void finish_salvage() {
        std::error_code ec;
        if (!fs::exists(salvage_path(), ec)) return;
        if (name_taken(file)) return remove_salvage_file();
        fs::rename(salvage_path(), file, ec);
        store_detail::sync_folder(file.parent_path());
        if (!ec) log::info(name() + ": put in place the store made of what a damaged one still held");
    }

    // Returns why it failed, or empty. The logs go along so nothing stale sits beside the fresh file.
    std::string move_aside(const fs::path& moved) {
        std::error_code ec;
        // The logs first: a stop part-way must never leave a damaged store's log beside a new file.
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path from = with_suffix(file, suffix);
            if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
            fs::rename(from, with_suffix(moved, suffix), ec);
            if (ec) return from.string() + ": " + ec.message();
        }
        fs::rename(file, moved, ec);
        if (ec) return ec.message();
        store_detail::sync_folder(file.parent_path());
        return {};
    }

    // Reads give up on any failure; after damage the fresh store is empty anyway.
    template <class Op>
    bool read(std::string_view what, Op op) {
        const int rc = op(*connection);
        tell_odd_values();
        if (rc == SQLITE_OK) return true;
        if (is_damage(rc))
            replace_damaged(connection->last_error());
        else
            log::error(name() + ": could not read " + std::string(what) + " (" + connection->last_error() + ")");
        return false;
    }

    // A value the game did not write is read for what it plainly means (see stored_value);
    // each such key is named once, so a player who edited the file learns what counted.
    std::set<std::string, std::less<>> told_odd;
    void tell_odd_values() {
        for (const auto& [key, value] : connection->take_odd_values())
            if (told_odd.insert(key).second)
                log::warning(name() + ": " + engine::quoted(key) + " holds " + store_detail::held_text(value));
    }

    // --- writes ---------------------------------------------------------------------------
    // A batch reaches the file in one transaction: when the outermost group closes, or at once
    // outside a group. A store locked by another program keeps the batch pending (reads still
    // see it) and it is tried again later.
    store_detail::PendingWrites pending;
    bool warned_unwritten = false;
    std::chrono::steady_clock::time_point next_retry{};

    void changed() {
        if (!pending.in_group()) flush(false);
    }

    // True when nothing is left waiting. A failed attempt keeps everything for the next one;
    // at close, the caller says what happens to it.
    bool flush(bool closing) {
        if (pending.empty()) return true;
        if (waiting_for_file) {
            if (!closing && std::chrono::steady_clock::now() < next_retry) return false;
            if (!reconnect()) {
                schedule_retry();
                return false;
            }
        }
        int rc = write_pending();
        if (is_damage(rc)) {
            // A write that hits damage is tried once more on the fresh store, so the change sticks.
            replace_damaged(connection->last_error());
            rc = write_pending();
        }
        if (rc == SQLITE_OK) {
            if (warned_unwritten)
                log::info(name() + " is writable again; the changes kept back are saved");
            warned_unwritten = false;
            pending.saved();
            if (!put_aside_id.empty()) finish_put_aside();
            return true;
        }
        schedule_retry();
        if (!closing && !warned_unwritten) {
            warned_unwritten = true;
            const std::string why = is_busy(rc) ? "is in use by another program" : "could not be written";
            log::warning(name() + " " + why + " (" + connection->last_error() + "); keeping " +
                         std::to_string(pending.count()) + " changes and saving them when it is free");
        }
        return false;
    }

    void schedule_retry() {
        next_retry = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(retry_interval_seconds));
    }

    int write_pending() {
        Connection& c = *connection;
        int rc = c.begin();
        if (rc != SQLITE_OK) return rc;
        rc = pending.write_to(c);
        // Recorded with the changes, so a stop before the file is removed never applies it twice.
        if (rc == SQLITE_OK && !put_aside_id.empty()) rc = c.record_put_aside_applied(put_aside_id);
        if (rc == SQLITE_OK) rc = c.commit();
        if (rc != SQLITE_OK) c.rollback(); // keeps last_error(): the reason the batch failed
        return rc;
    }

    // --- changes put aside at exit -----------------------------------------------------------
    std::string put_aside_id;       // of the file whose changes wait in `pending`
    std::size_t put_aside_count = 0;

    fs::path put_aside_path() const { return store_detail::put_aside_file(file); }

    // At start, before anything reads: what the last run could not save comes first.
    void take_put_aside() {
        const fs::path aside = put_aside_path();
        store_detail::PutAsideRead read = store_detail::read_put_aside(aside);
        if (!read.problem.empty()) {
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
        put_aside_id = read.changes->id;
        put_aside_count = pending.count();
        if (!flush(false))
            log::warning(name() + ": " + std::to_string(put_aside_count) +
                         " changes put aside at the last exit wait in memory until the store is free");
    }

    void finish_put_aside() {
        store_detail::remove_put_aside(put_aside_path());
        log::info(name() + ": " + std::to_string(put_aside_count) +
                  " changes put aside at the last exit (the store was in use) are saved now");
        put_aside_id.clear();
    }

    // At exit, after waiting for the store to be free: the changes go beside it, to be applied
    // first at the next start.
    void put_aside_at_exit() {
        const std::string why = failure();
        const std::string count = std::to_string(pending.count());
        if (!is_persistent_file()) {
            log::error(name() + ": " + count + " changes could not be saved (" + why + ")");
            return;
        }
        const fs::path aside = put_aside_path();
        const std::string failed = store_detail::write_put_aside(aside, {store_detail::new_put_aside_id(), pending.steps()});
        if (failed.empty())
            log::warning(name() + " could not be written before exit (" + why + "); " + count + " changes are put aside in " +
                         aside.string() + " and saved at the next start");
        else
            log::error(name() + ": " + count + " changes could not be saved (" + why + ") nor put aside (" + failed + ")");
    }

    void retry_if_due() {
        if (pending.empty() || pending.in_group()) return;
        if (std::chrono::steady_clock::now() < next_retry) return;
        flush(false);
    }

    std::optional<std::int32_t> find(std::string_view key) {
        return pending.read(key, [&]() -> std::optional<std::int32_t> {
            std::optional<std::int32_t> value;
            if (!read(quoted(key), [&](Connection& c) { return c.find(key, value); })) return std::nullopt;
            return value;
        });
    }

    void open(const fs::path& path) {
        std::error_code ec;
        // Absolute, so the name can never be taken for ":memory:" and log lines say exactly where.
        file = fs::absolute(path, ec);
        if (ec) file = path;

        const fs::path folder = file.parent_path();
        fs::create_directories(folder, ec);
        if (ec) return give_up_on_file("cannot create folder " + folder.string() + ": " + ec.message());
        const fs::file_status status = fs::status(file, ec);
        if (ec && status.type() != fs::file_type::not_found) return give_up_on_file(ec.message());
        if (fs::is_directory(status)) return give_up_on_file("it is a folder, not a file");
        const store_detail::FolderLock::Result lock = owner.take(with_suffix(file, ".lock"));
        if (lock == store_detail::FolderLock::Result::taken || lock == store_detail::FolderLock::Result::not_possible) {
            // Two games on one store would overwrite each other's progress. The second one keeps
            // off the first one's files entirely, not even reading them. A lock that can't be
            // taken in a folder that could hold it says nothing about who else plays: the same.
            log::warning(name() + " is in use by another copy of the game; this one plays on a memory-only store, "
                         "progress will not be kept");
            return use_memory();
        }
        finish_salvage();
        // SQLite takes an empty file for a new store; the game never leaves one, so progress
        // that should be there is gone (a disk that lost it, say). Said once, then play goes on.
        const bool was_empty = fs::is_regular_file(fs::status(file, ec)) && fs::file_size(file, ec) == 0 && !ec;
        // Looked at before SQLite replays the log; said only of a store that is then used as it is.
        const store_detail::WalCheck wal = store_detail::check_wal(with_suffix(file, "-wal"));
        // SQLite replays the sound part and checkpoints the log away: a copy keeps what it held.
        const fs::path copy = wal.damaged ? copy_with_its_log() : fs::path();
        connect();
        if (is_persistent_file()) take_put_aside();
        if (was_empty && is_persistent_file())
            log::warning(name() + " was an empty file (0 bytes); any progress it held is lost, starting fresh");
        if (wal.damaged && is_persistent_file() && replaced == 0)
            log::warning(name() + ": " + store_detail::wal_damage_text(wal) +
                         (copy.empty() ? std::string() : "; the store and its log are kept as " + copy.string()));
        else if (!copy.empty())
            remove_copy(copy); // the damaged store itself was moved aside, log and all
    }

    ~Impl() {
        if (!connection) return;
        pending.end_all_groups(); // a group still open at close is saved rather than lost
        if (pending.empty()) return;
        connection->set_busy_timeout(store_detail::close_busy_timeout_ms);
        if (!flush(true)) put_aside_at_exit();
    }
};

std::int32_t saturated_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open_file(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    try {
        impl->open(file);
    } catch (const std::exception& e) {
        // A path the system refuses (too long, a loop of links) or any other surprise: the game
        // still runs, and says why nothing is kept.
        impl->connection.reset();
        impl->give_up_on_file(e.what());
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::open_in_memory() {
    auto impl = std::make_unique<Impl>();
    impl->use_memory();
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::int32_t SettingsStore::get_int(std::string_view key, std::int32_t fallback) const {
    return impl_->find(key).value_or(fallback);
}

void SettingsStore::set_int(std::string_view key, std::int32_t value) {
    impl_->pending.set(key, value);
    impl_->changed();
}

std::int32_t SettingsStore::add_int(std::string_view key, std::int64_t change) {
    impl_->pending.add(key, change);
    impl_->changed();
    return get_int(key);
}

bool SettingsStore::get_bool(std::string_view key, bool fallback) const {
    const std::optional<std::int32_t> value = impl_->find(key);
    return value ? *value == 1 : fallback;
}

void SettingsStore::set_bool(std::string_view key, bool value) { set_int(key, value ? 1 : 0); }

bool SettingsStore::has_key(std::string_view key) const { return impl_->find(key).has_value(); }

bool SettingsStore::holds(std::string_view key) const {
    if (has_key(key)) return true;
    if (impl_->pending.decides(key)) return false;
    bool found = false;
    return impl_->read(engine::quoted(key), [&](Connection& c) { return c.has_row(key, found); }) && found;
}

void SettingsStore::delete_key(std::string_view key) {
    impl_->pending.remove(key);
    impl_->changed();
}

void SettingsStore::delete_all() {
    impl_->pending.remove_all();
    impl_->changed();
}

std::vector<std::pair<std::string, std::int32_t>> SettingsStore::all() const {
    Entries entries;
    if (impl_->pending.file_counts() && !impl_->read("all settings", [&](Connection& c) { return c.list(entries); }))
        entries.clear();
    return impl_->pending.over(std::move(entries));
}

bool SettingsStore::is_persistent() const { return !impl_->file.empty(); }

void SettingsStore::begin_group() { impl_->pending.begin_group(); }

void SettingsStore::end_group() {
    if (!impl_->pending.in_group()) return;
    impl_->pending.end_group();
    impl_->changed();
}

void SettingsStore::cancel_group() { impl_->pending.cancel_group(); }

bool SettingsStore::in_group() const { return impl_->pending.in_group(); }

void SettingsStore::retry_unsaved() { impl_->retry_if_due(); }

std::size_t SettingsStore::unsaved_count() const { return impl_->pending.count(); }

SettingsStore::WriteGroup::WriteGroup(SettingsStore& store)
    : store_(store), exceptions_(std::uncaught_exceptions()) {
    store_.begin_group();
}

SettingsStore::WriteGroup::~WriteGroup() {
    // Left by an exception: none of the group's writes happened.
    if (std::uncaught_exceptions() > exceptions_)
        store_.cancel_group();
    else
        store_.end_group();
}

} // namespace engine
