#pragma once
// The content check behind `brannoch --check-content`: reads every scene of the build list
// and every template, data asset and file of a registered kind (pictures, sounds, clips,
// meshes: TypeRegistry::add_asset_kind) under resources/, and lists what is
// wrong, then runs the game's scene contracts (scene_contracts.hpp) on each scene and template
// that read cleanly. Nothing is built and no component code runs. Register the game's types
// and contracts first.

#include <filesystem>
#include <vector>

#include "engine/content/content_error.hpp"

namespace engine {

class SceneContracts;
class TypeRegistry;

struct ContentReport {
    std::vector<ContentProblem> problems; // each once, in the order found
    int scenes = 0;
    int resources = 0;
};

// With the game's contracts (SceneContracts::global()), or the given ones.
ContentReport check_content_report(const std::filesystem::path& content_dir, const TypeRegistry& registry);
ContentReport check_content_report(const std::filesystem::path& content_dir, const TypeRegistry& registry,
                                   const SceneContracts& contracts);
std::vector<ContentProblem> check_content(const std::filesystem::path& content_dir);

} // namespace engine
