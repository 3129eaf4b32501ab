#pragma once
// Where the executable reads its content when --content names none: $BRANNOCH_CONTENT_DIR,
// else the share folder of the prefix it is installed in, else the source tree's content/.

#include <filesystem>

namespace app {

std::filesystem::path default_content_location();

} // namespace app
