#pragma once
// Plays the real scenes headless: the content folder of the source tree, a fixed 60 Hz clock,
// an in-memory store (or one a test keeps across "restarts") and the recorded audio.
// Adverts come from the scripted backend, so none loads unless a test says; and the player
// has agreed to the consent prompt, unless a test clears `consent_given` before start().

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/scripted_backend.hpp"
#include "app/session.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content/content_dir.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/player.hpp"
#include "game/core/timer.hpp"
#include "game/screens/ui_manager.hpp"

namespace scenario {

constexpr int start_scene = 0, menu_scene = 1, gameplay_scene = 2;

struct Game : ::testing::Test {
    engine::MemoryLogSink log;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open_in_memory();
    std::unique_ptr<engine::TrophyLog> trophies = engine::TrophyLog::open_in_memory(); // kept as the store is
    std::unique_ptr<app::GameSession> session;
    std::shared_ptr<ads::ScriptedAdBackend> ads_backend;
    bool consent_given = true;
    bool scripted_ads = true;             // false: the simulated ad service with these settings
    ads::SimulatedAdSettings simulated_ads{};

    void SetUp() override { start(); }
    void TearDown() override { session.reset(); }

    // A fresh start of the application on the same store.
    void start() {
        session.reset();
        game::GameManager::isVideoShown = false;
        if (consent_given && !store->has_key("GDPR")) store->set_int("GDPR", 1);
        ads_backend = std::make_shared<ads::ScriptedAdBackend>();
        app::SessionOptions options{engine::default_content_dir(), store.get()};
        options.trophies = trophies.get();
        if (scripted_ads) options.ads_backend = ads_backend;
        else options.ads = simulated_ads;
        session = std::make_unique<app::GameSession>(options);
    }

    engine::World& world() { return session->world(); }
    game::GameManager& gm() { return game::GameManager::Instance(); }
    int scene() { return world().scenes().current_index(); }
    void run(double seconds) { session->run_for(seconds); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session->step();
    }
    // Steps until the condition holds; fails after `limit` seconds of frames.
    template <class F>
    bool run_until(F condition, double limit = 10) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (condition()) return true;
            session->step();
        }
        return condition();
    }

    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = world().find_object(path);
        if (!o) throw std::runtime_error("no object " + path + " in the scene");
        return *o;
    }
    std::string text_of(const std::string& path) { return object(path).get_component<engine::Text>()->text(); }
    // A finger on the button: down, up, and the click.
    void press(const std::string& path) {
        engine::press(*object(path).get_component<engine::Button>());
        frames(2);
    }
    std::size_t clicks() { return world().system<engine::AudioSystem>().recorder()->count("sounds/click"); }

    game::Level& level() { return game::GameManager::CONTROLLER->CurrentLevel(); }
    game::Timer& timer() { return *game::GameManager::TIMER; }
    game::SCREEN_NAME current_screen() { return game::GameManager::UI->CurrentScreen; }

    // From wherever the run is: to the menu, then through the loading screen into level n.
    void play_level(int n) {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(1);
        gm().currentLevel = n;
        game::GameManager::UI->Show(game::SCREEN_NAME::LOADING);
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2); // first runs: level start, overlay counter
    }

    // From the main menu, as a player goes: Modes, Free ride.
    void ride_free() {
        ASSERT_TRUE(run_until([&] { return scene() == menu_scene; }));
        frames(1);
        press("Canvas/MainMenu/Modes");
        press("Canvas/ModeSelection/FreeRide");
        ASSERT_TRUE(run_until([&] { return scene() == gameplay_scene; }));
        frames(2);
    }

    void kill_all() {
        game::Level& l = level();
        while (l.RemainingEnemies() > 0) l.SetRemainingEnemies(l.RemainingEnemies() - 1);
    }
};

} // namespace scenario
