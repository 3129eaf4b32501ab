#pragma once
// A running game: the world with the game's types registered, its resources and scenes read
// from a content folder, and a settings store attached. The executable and the scenario
// tests start the game the same way through this.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "ads/ad_backend.hpp"
#include "ads/simulated_backend.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/store/trophy_log.hpp"

namespace app {

struct SessionOptions {
    std::filesystem::path content_dir;
    // nullptr: an in-memory store owned by the session.
    engine::SettingsStore* store = nullptr;
    // nullptr: a memory log owned by the session. Beside a file store, open it on the same file.
    engine::TrophyLog* trophies = nullptr;
    bool threaded_loading = false;
    // The seed of the world's random generator: every draw of the run, adverts included.
    std::uint32_t seed = engine::Random::default_seed;
    // The simulated ad service's delay and fill; ads_backend, when set, serves instead.
    ads::SimulatedAdSettings ads{};
    std::shared_ptr<ads::AdBackend> ads_backend{};
};

class GameSession {
public:
    // Registers the types, reads the build list and loads scene 0. Throws ContentError for
    // bad content, before anything of the scene is built.
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() noexcept { return *world_; }
    engine::SettingsStore& store() noexcept { return *store_; }
    engine::TrophyLog& trophies() noexcept { return *trophies_; }

    static constexpr double frame_seconds = 1.0 / 60.0;
    static constexpr int gameplay_scene_index = 2;
    // A frame, then another try at saving what a locked store kept back.
    void step(double seconds = frame_seconds) {
        world_->step(seconds);
        store_->retry_unsaved();
        trophies_->retry_unsaved();
    }
    // Steps whole frames of the fixed clock until `seconds` of real time have passed.
    void run_for(double seconds);
    // Past the splash and the menus, straight into level n of the mission mode (for trying a
    // level, and for benchmarks). Throws std::out_of_range for a level the scene lacks.
    void start_level(int n);

private:
    std::unique_ptr<engine::SettingsStore> owned_store_;
    engine::SettingsStore* store_;
    std::unique_ptr<engine::TrophyLog> owned_trophies_;
    engine::TrophyLog* trophies_;
    std::unique_ptr<engine::World> world_;
};

// The engine's and the game's types in the global registry, and the game's scene contracts (once).
void register_all_types();

} // namespace app
