/*
 * Resolves each call to the attached store, or to one memory store opened on first need and kept,
 * so its values survive a later attach and detach.
 */
#include "engine/store/player_prefs.hpp"

#include <memory>

#include "engine/core/log.hpp"

namespace engine::PlayerPrefs {

namespace {
SettingsStore* attached = nullptr;
} // namespace

void attach(SettingsStore* s) { attached = s; }

SettingsStore& store() {
    if (attached) return *attached;
    static std::unique_ptr<SettingsStore> fallback;
    if (!fallback) {
        log::warning("No settings store attached; progress will not be kept");
        fallback = SettingsStore::open_in_memory();
    }
    return *fallback;
}

} // namespace engine::PlayerPrefs
