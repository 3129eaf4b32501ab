#include "engine/store/data_dir.hpp"

#include <cstdlib>

namespace engine {

namespace {
const char* env_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}
} // namespace

std::filesystem::path default_data_dir() {
    if (const char* dir = env_value("BRANNOCH_DATA_DIR")) return dir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = env_value("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "brannoch";
    if (const char* home = env_value("HOME")) return std::filesystem::path(home) / ".local" / "share" / "brannoch";
    return std::filesystem::path(".") / "brannoch-data";
}

} // namespace engine
