#pragma once
// Where the game's data lives: $BRANNOCH_CONTENT_DIR when set, otherwise the content/ folder
// of the source tree this program was built from. The command line's --content overrides both.

#include <filesystem>

namespace engine {

std::filesystem::path default_content_dir();

} // namespace engine
