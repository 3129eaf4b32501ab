/*
 * Picks the content folder from the environment or a build-time path.
 */
#include "engine/content/content_dir.hpp"

#include <cstdlib>

#ifndef BRANNOCH_SOURCE_DIR
#define BRANNOCH_SOURCE_DIR "."
#endif

namespace engine {

std::filesystem::path default_content_dir() {
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("BRANNOCH_CONTENT_DIR"); env && *env) return env;
    return std::filesystem::path(BRANNOCH_SOURCE_DIR) / "content";
}

} // namespace engine
