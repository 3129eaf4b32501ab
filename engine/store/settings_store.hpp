#pragma once
// Player settings and small bits of progress: 32-bit integers under text keys, kept in a SQLite
// file. A write outside a group is committed at once; the writes of a group (WriteGroup) are
// committed together when it closes, so a crash or power loss keeps all of them or none. Every
// commit is durable on power loss.
//
// A store locked by another program holds up a write only for a short wait: what could not be
// written is kept (reads see it), tried again by retry_unsaved() and at close, with one warning.
// At close it waits up to 5 s for the file to be free; what is still locked out then is put
// aside beside it (FILE.unsaved), additions as additions, and applied first at the next start,
// with a line each time.
//
// A damaged file is moved aside and a fresh store starts with every entry still readable in it;
// a damaged write-ahead log is kept beside a copy of its store. A folder that can't be written
// is still read: read-only, the game plays on a copy of the progress in memory and keeps nothing
// of the run; on a full disk the changes wait in memory and are saved once the file can be
// written. A path or file that can't be used at all gives a memory-only store. One store at a
// time owns a file (a lock beside it, FILE.lock): a second one, in this program or another, or
// one that can't take the lock, says so and is memory-only, touching nothing of the first.
// Either way the game keeps running and nothing here throws for a bad file.
//
// Use a store from one thread at a time: it keeps its prepared statements between calls.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The 32-bit value nearest to `value`: how the store's additions stop at the limits, and the
// rule for any other sum that must fit a stored value.
std::int32_t saturated_int32(std::int64_t value);

class SettingsStore {
public:
    // Creates the parent folder if needed. Never returns null.
    static std::unique_ptr<SettingsStore> open_file(const std::filesystem::path& file);
    // Same code as a file store, kept only for this run.
    static std::unique_ptr<SettingsStore> open_in_memory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    void set_int(std::string_view key, std::int32_t value);
    // The one way to change a counter or a balance: adds `change` to the value (absent counts as
    // 0), stopping at the 32-bit limits instead of wrapping. It reaches the file as one
    // statement (value = value + change), so what another program committed in between is
    // kept, and a write kept back by a locked store stays a change. Returns what a read now gives.
    std::int32_t add_int(std::string_view key, std::int64_t change);

    // Only a stored 1 reads true, so a stray value never switches something on.
    bool get_bool(std::string_view key, bool fallback = false) const;
    void set_bool(std::string_view key, bool value);

    bool has_key(std::string_view key) const;
    // True when anything is stored under the key, also a value that reads as absent (a word, a
    // fraction): for a step that must not write over what a player or another program put there.
    bool holds(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // Every entry, sorted by key bytes.
    std::vector<std::pair<std::string, std::int32_t>> all() const;

    // False when values only live until the game closes (asked for, or the file was unusable).
    bool is_persistent() const;

    // Writes made while a group is open reach the file together when the outermost group ends;
    // reads see them at once. Prefer the WriteGroup scope to calling these directly.
    void begin_group();
    void end_group();
    void cancel_group(); // forgets the innermost group's writes
    bool in_group() const;

    // All writes in between are one commit. Left by an exception, the group's writes are forgotten.
    class WriteGroup {
    public:
        explicit WriteGroup(SettingsStore& store);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

    private:
        SettingsStore& store_;
        int exceptions_;
    };

    // Tries again to save what a locked store kept back (at most every half second; cheap when
    // nothing waits). The game loop calls it once a frame.
    void retry_unsaved();
    // Changes not yet in the file (kept back, or in an open group).
    std::size_t unsaved_count() const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
