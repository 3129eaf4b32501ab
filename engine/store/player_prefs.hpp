#pragma once
// The settings store the running game reads and writes. The application (or a test) hands
// its store over at start-up; game code then calls these functions without carrying the
// store around. With nothing attached, a memory store serves so that nothing crashes, and a
// warning says progress will not be kept.

#include <cstdint>
#include <string_view>

#include "engine/store/settings_store.hpp"

namespace engine::PlayerPrefs {

// The store stays owned by the caller and must outlive its use; nullptr detaches.
void attach(SettingsStore* store);
SettingsStore& store();

inline std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) { return store().get_int(key, fallback); }
inline void set_int(std::string_view key, std::int32_t value) { store().set_int(key, value); }
inline bool get_bool(std::string_view key, bool fallback = false) { return store().get_bool(key, fallback); }
inline void set_bool(std::string_view key, bool value) { store().set_bool(key, value); }
inline bool has_key(std::string_view key) { return store().has_key(key); }

} // namespace engine::PlayerPrefs
