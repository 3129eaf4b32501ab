/*
 * Builds a playable game around one world and steps it through frames. The constructor works in
 * order: types, stores, content folder, world, random seed, advert backend and build list, and
 * last the first scene, so its load finds them in place. The store and the trophy log attach
 * through static calls, so the latest session's are the ones in force.
 */
#include "app/session.hpp"

#include <cmath>

#include "ads/ad_service.hpp"
#include "engine/content/resources.hpp"
#include "engine/content/scene_contracts.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/core/game_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/registration.hpp"
#include "game/scene_contracts.hpp"

namespace app {

void register_all_types() {
    game::register_game_types(engine::TypeRegistry::global());
    game::register_scene_contracts(engine::SceneContracts::global());
}

GameSession::GameSession(const SessionOptions& o) {
    register_all_types();
    if (o.store) {
        store_ = o.store;
    } else {
        owned_store_ = engine::SettingsStore::open_in_memory();
        store_ = owned_store_.get();
    }
    engine::PlayerPrefs::attach(store_);
    if (o.trophies) {
        trophies_ = o.trophies;
    } else {
        owned_trophies_ = engine::TrophyLog::open_in_memory();
        trophies_ = owned_trophies_.get();
    }
    engine::Trophies::attach(trophies_);
    engine::Resources::get().set_content_dir(o.content_dir);
    world_ = std::make_unique<engine::World>();
    world_->scenes().set_threaded_loading(o.threaded_loading);
    engine::Random& random = world_->system<engine::Random>();
    random.seed(o.seed);
    ads::AdService::of(*world_).set_backend(
        o.ads_backend ? o.ads_backend : std::make_shared<ads::SimulatedAdBackend>(o.ads, random));
    world_->scenes().set_build_list(engine::load_build_list(o.content_dir));
    world_->scenes().load_now(0);
}

GameSession::~GameSession() {
    // The world goes first, so objects torn down with it still find the store and the trophy log
    // attached.
    world_.reset();
    engine::PlayerPrefs::attach(nullptr);
    engine::Trophies::attach(nullptr);
}

void GameSession::start_level(int n) {
    step(); // the start-up scene's first runs: the game state and the stored progress
    game::GameManager& gm = game::GameManager::Instance();
    // Set before the load, so the gameplay scene already finds the level, mode and status when it
    // starts.
    gm.currentLevel = n;
    gm.GameMode = game::GAME_MODE::LEVELS;
    gm.gameStatus = game::GAME_STATUS::GAME_PLAY;
    world_->scenes().load(gameplay_scene_index);
    step(); // the switch
    step(); // the level starts
    game::GameController* controller = game::GameManager::CONTROLLER.get();
    if (!controller) throw std::out_of_range("the gameplay scene has no GameController");
    controller->CurrentLevel(); // throws naming the level and how many there are
}

void GameSession::run_for(double seconds) {
    // The small subtraction absorbs rounding: a quotient a hair above 3 stays 3 frames, while 0.51
    // s, which is 30.6 frames, still rounds up to 31. Zero runs none.
    const auto frames = static_cast<long>(std::ceil(seconds / frame_seconds - 1e-6));
    for (long i = 0; i < frames; ++i) step();
}

} // namespace app
