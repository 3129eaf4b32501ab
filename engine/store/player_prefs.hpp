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
inline std::int32_t add_int(std::string_view key, std::int64_t change) { return store().add_int(key, change); }
inline bool get_bool(std::string_view key, bool fallback = false) { return store().get_bool(key, fallback); }
inline void set_bool(std::string_view key, bool value) { store().set_bool(key, value); }
inline bool has_key(std::string_view key) { return store().has_key(key); }
inline bool holds(std::string_view key) { return store().holds(key); }

// Groups writes that belong together into one commit: after a crash or power loss either all
// of them are stored or none. Reads inside the group see its writes. Groups nest; the
// outermost one commits. Use one for every operation that changes more than one key:
//
//   // a purchase: the coins go and the gun is owned, or neither
//   void buy_gun(int gun, int price) {
//       PlayerPrefs::WriteGroup group;
//       if (PlayerPrefs::get_int("TOTAL_STARS") < price) return; // leaving early still commits
//       PlayerPrefs::add_int("TOTAL_STARS", -price);
//       PlayerPrefs::set_bool("IS_LOCKED_GUN" + std::to_string(gun), true);
//   }
//
// An unlock is the same shape: spend "coins" and set the "Charlocknew" mark in one group.
// Leaving the scope by an exception forgets the group's writes. Balances and counters change
// only through add_int, never by writing back a value read earlier: that would undo what
// another program changed in between, and a large balance would wrap negative.
class WriteGroup {
public:
    WriteGroup() : group_(store()) {}

private:
    SettingsStore::WriteGroup group_;
};

} // namespace engine::PlayerPrefs
