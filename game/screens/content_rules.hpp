#pragma once
// What the menu pages need of the scene data beyond what the loader checks: level buttons
// named by their numbers with a lock badge at child 2 and a "PBar" bar, every star-bar
// picture, gun panels with their equip (child 2) and buy (child 3) controls, and a loading
// page that names a scene of the build list. Run by `--check-content` after the engine's
// check; reads the files, builds nothing.

#include <filesystem>
#include <vector>

#include "engine/content/content_error.hpp"

namespace engine {
class TypeRegistry;
}

namespace game {

std::vector<engine::ContentProblem> check_menu_content(const std::filesystem::path& content_dir,
                                                       const engine::TypeRegistry& registry);

} // namespace game
