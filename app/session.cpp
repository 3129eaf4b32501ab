#include "app/session.hpp"

#include <cmath>

#include "engine/content/resources.hpp"
#include "engine/content/scene_contracts.hpp"
#include "engine/content/scene_file.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/store/player_prefs.hpp"
#include "game/game_types.hpp"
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
    engine::Resources::get().set_content_dir(o.content_dir);
    world_ = std::make_unique<engine::World>();
    world_->scenes().set_threaded_loading(o.threaded_loading);
    world_->scenes().set_build_list(engine::load_build_list(o.content_dir));
    world_->scenes().load_now(0);
}

GameSession::~GameSession() {
    world_.reset();
    engine::PlayerPrefs::attach(nullptr);
}

void GameSession::run_for(double seconds) {
    const auto frames = static_cast<long>(std::ceil(seconds / frame_seconds - 1e-6));
    for (long i = 0; i < frames; ++i) step();
}

} // namespace app
