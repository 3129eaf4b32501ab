#pragma once
// Player settings and small bits of progress: 32-bit integers under text keys, kept in a SQLite
// file. Every write is committed at once, so a crash loses nothing already set. A damaged file is
// moved aside and a fresh store starts; a file that can't be used at all gives a memory-only store.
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

    // Only a stored 1 reads true, so a stray value never switches something on.
    bool get_bool(std::string_view key, bool fallback = false) const;
    void set_bool(std::string_view key, bool value);

    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // Every entry, sorted by key bytes.
    std::vector<std::pair<std::string, std::int32_t>> all() const;

    // False when values only live until the game closes (asked for, or the file was unusable).
    bool is_persistent() const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace engine
