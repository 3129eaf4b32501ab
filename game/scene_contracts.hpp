#pragma once
// What the game's code expects of the scene data beyond what the loader checks: children it
// finds by name or index, lists that must not be empty, a scene name that must be in the build
// list. Registered with the engine's content check, which runs them before play.

namespace engine {
class SceneContracts;
}

namespace game {

void register_scene_contracts(engine::SceneContracts& contracts);

} // namespace game
