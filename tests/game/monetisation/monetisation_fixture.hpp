/*
 * Provides the advert tests with a world whose ad service uses a scripted backend, and with an
 * in-memory store attached to PlayerPrefs. Tests build components with make, advance time through
 * frames or run, then read the outcome from the store, backend or log.
 */
#pragma once
// Advert components on objects made by code, the scripted ad backend, an in-memory store and
// the debug log.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_service.hpp"
#include "ads/scripted_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/player_prefs.hpp"
#include "engine/store/settings_store.hpp"

namespace monetisation_test {

constexpr double frame = 1.0 / 60.0;

struct Adverts : ::testing::Test {
    engine::MemoryLogSink log;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open_in_memory();
    engine::World world;
    std::shared_ptr<ads::ScriptedAdBackend> backend = std::make_shared<ads::ScriptedAdBackend>();

    Adverts() {
        engine::PlayerPrefs::attach(store.get());
        ads::AdService::of(world).set_backend(backend);
    }
    // Detaches before the members are destroyed, so PlayerPrefs does not keep a pointer to a dead
    // store.
    ~Adverts() override { engine::PlayerPrefs::attach(nullptr); }

    template <class T>
    T& make(const std::string& name) {
        return world.create_object(name).add_component<T>();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(frame);
    }
    // The added 0.5 rounds to the nearest frame instead of cutting a fraction off.
    void run(double seconds) { frames(int(seconds * 60 + 0.5)); }
    int earning() const { return store->get_int("Earning"); }
};

} // namespace monetisation_test
