#pragma once
// The settings store's inside, shared by the files that build it: settings_store.cpp (opening,
// reading and writing), store_damage.cpp (a damaged file replaced by what it still held),
// store_unwritable.cpp (a folder that can't be written) and store_put_aside.cpp (changes kept
// from an exit the file was locked through). Used only inside engine/store.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/store/folder_lock.hpp"
#include "engine/store/pending_writes.hpp"
#include "engine/store/put_aside.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/sqlite_connection.hpp"

namespace engine {

namespace store_detail {

// How often writes kept back by a locked store are tried again.
constexpr double retry_interval_seconds = 0.5;

inline std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

inline std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += std::string(suffix);
    return out;
}

// A store file, or its -wal or -shm, is there under the name.
bool name_taken(const std::filesystem::path& file);
// FILE.damaged-<time>, never an earlier damaged copy's name, even two in the same second.
std::filesystem::path free_damaged_name(const std::filesystem::path& file);

} // namespace store_detail

struct SettingsStore::Impl {
    std::filesystem::path file; // empty while only in memory
    store_detail::FolderLock owner; // let go only after the connection has closed
    std::unique_ptr<store_detail::Connection> connection;

    std::filesystem::path copied_from; // the read-only file a memory store holds a copy of
    std::string name() const {
        if (!file.empty()) return "Settings store " + file.string();
        return copied_from.empty() ? "Memory settings store" : "Settings store " + copied_from.string() + " (a copy in memory)";
    }
    bool is_persistent_file() const { return !file.empty(); }

    // Opening and closing (settings_store.cpp). Closing saves what waits, or puts it aside.
    void open(const std::filesystem::path& path);
    ~Impl();
    void use_memory();
    void give_up_on_file(const std::string& why);
    void connect();

    // --- a folder that can't be written (store_unwritable.cpp) ----------------------------
    // Reading needs neither: the progress is read into memory and played on. A read-only folder
    // keeps nothing of this run; a full disk (or a failing write) gets the changes once the
    // file can be opened for writing again, tried at each save and every half second.
    bool waiting_for_file = false;
    std::string waiting_reason;

    void play_on_a_copy(store_detail::Problem problem, const std::string& why);

    // True once the file is open for writing. The lock may not have been possible on a disk
    // that was full at start; it is taken now, and a game that took it meanwhile wins.
    bool reconnect();
    std::string failure() const { return waiting_for_file ? waiting_reason : connection->last_error(); }

    // --- damage (store_damage.cpp) -----------------------------------------------------------
    int replaced = 0; // times a damaged file was set aside

    // Takes the reason by value: it usually comes from the connection being closed here.
    void replace_damaged(std::string why);

    // The file and its log as they are, under a damaged-copy name; empty when that fails.
    std::filesystem::path copy_with_its_log();
    static void remove_copy(const std::filesystem::path& copy);
    std::filesystem::path salvage_path() const { return store_detail::with_suffix(file, ".salvaged"); }

    void remove_salvage_file();

    // A salvage stopped after the damaged store was moved aside: its new file goes in place. One
    // stopped earlier left the damaged store where it was, and its unfinished new file goes.
    void finish_salvage();

    // Returns why it failed, or empty. The logs go along so nothing stale sits beside the fresh file.
    std::string move_aside(const std::filesystem::path& moved);

    // --- reads and writes (settings_store.cpp) ------------------------------------------------
    // Reads give up on any failure; after damage the fresh store is empty anyway.
    template <class Op>
    bool read(std::string_view what, Op op) {
        const int rc = op(*connection);
        tell_odd_values();
        if (rc == SQLITE_OK) return true;
        if (store_detail::is_damage(rc))
            replace_damaged(connection->last_error());
        else
            log::error(name() + ": could not read " + std::string(what) + " (" + connection->last_error() + ")");
        return false;
    }

    // A value the game did not write is read for what it plainly means (see stored_value);
    // each such key is named once, so a player who edited the file learns what counted.
    std::set<std::string, std::less<>> told_odd;
    void tell_odd_values();

    // A batch reaches the file in one transaction: when the outermost group closes, or at once
    // outside a group. A store locked by another program keeps the batch pending (reads still
    // see it) and it is tried again later.
    store_detail::PendingWrites pending;
    bool warned_unwritten = false;
    std::chrono::steady_clock::time_point next_retry{};

    void changed();

    // True when nothing is left waiting. A failed attempt keeps everything for the next one;
    // at close, the caller says what happens to it.
    bool flush(bool closing);
    void schedule_retry();
    int write_pending();
    void retry_if_due();
    std::optional<std::int32_t> find(std::string_view key);

    // --- changes put aside at exit (store_put_aside.cpp) -------------------------------------
    std::string put_aside_id;       // of the file whose changes wait in `pending`
    std::size_t put_aside_count = 0;

    std::filesystem::path put_aside_path() const { return store_detail::put_aside_file(file); }

    // At start, before anything reads: what the last run could not save comes first.
    void take_put_aside();
    void finish_put_aside();

    // At exit, after waiting for the store to be free: the changes go beside it, to be applied
    // first at the next start.
    void put_aside_at_exit();
};

} // namespace engine
