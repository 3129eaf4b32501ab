// Opening a store, reading and writing it, and the public operations.

#include "engine/store/store_impl.hpp"

#include <algorithm>
#include <climits>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "engine/store/store_image.hpp"
#include "engine/store/wal_check.hpp"

namespace engine {

namespace fs = std::filesystem;
using store_detail::Connection;
using store_detail::Entries;
using store_detail::retry_interval_seconds;
using store_detail::Problem;
using store_detail::is_busy;
using store_detail::is_damage;
using store_detail::with_suffix;

void SettingsStore::Impl::use_memory() {
    file.clear();
    Connection::Opened opened = Connection::open(":memory:");
    if (!opened.connection) throw std::runtime_error("cannot start a memory settings store: " + opened.message);
    connection = std::move(opened.connection);
}

void SettingsStore::Impl::give_up_on_file(const std::string& why) {
    log::error(name() + " cannot be used (" + why + "); using a memory-only store, progress will not be kept");
    use_memory();
}

void SettingsStore::Impl::connect() {
    Connection::Opened opened = Connection::open(file.string());
    if (opened.problem == Problem::damaged) return replace_damaged(opened.message);
    if (opened.problem == Problem::read_only || opened.problem == Problem::no_space)
        return play_on_a_copy(opened.problem, opened.message);
    if (opened.problem != Problem::none) return give_up_on_file(opened.message);
    connection = std::move(opened.connection);
}

void SettingsStore::Impl::tell_odd_values() {
    for (const auto& [key, value] : connection->take_odd_values())
        if (told_odd.insert(key).second)
            log::warning(name() + ": " + store_detail::quoted(key) + " holds " + store_detail::held_text(value));
}

void SettingsStore::Impl::changed() {
    if (!pending.in_group()) flush(false);
}

bool SettingsStore::Impl::flush(bool closing) {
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

void SettingsStore::Impl::schedule_retry() {
    next_retry = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(retry_interval_seconds));
}

int SettingsStore::Impl::write_pending() {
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

void SettingsStore::Impl::retry_if_due() {
    if (pending.empty() || pending.in_group()) return;
    if (std::chrono::steady_clock::now() < next_retry) return;
    flush(false);
}

std::optional<std::int32_t> SettingsStore::Impl::find(std::string_view key) {
    return pending.read(key, [&]() -> std::optional<std::int32_t> {
        std::optional<std::int32_t> value;
        if (!read(store_detail::quoted(key), [&](Connection& c) { return c.find(key, value); })) return std::nullopt;
        return value;
    });
}

void SettingsStore::Impl::open(const fs::path& path) {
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

SettingsStore::Impl::~Impl() {
    if (!connection) return;
    pending.end_all_groups(); // a group still open at close is saved rather than lost
    if (pending.empty()) return;
    connection->set_busy_timeout(store_detail::close_busy_timeout_ms);
    if (!flush(true)) put_aside_at_exit();
}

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
    return impl_->read(store_detail::quoted(key), [&](Connection& c) { return c.has_row(key, found); }) && found;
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
