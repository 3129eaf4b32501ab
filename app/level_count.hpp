#pragma once
// How many levels the content's gameplay scene has, for refusing --level N on the command line
// rather than meeting it inside the level controller.

#include <filesystem>
#include <optional>

namespace app {

// The length of the GameController's "levels" in the build list's gameplay scene; nothing
// when the content can't tell (the run that follows reports broken content itself).
std::optional<int> level_count(const std::filesystem::path& content_dir, int gameplay_scene_index);

} // namespace app
