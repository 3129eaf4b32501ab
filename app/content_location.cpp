#include "app/content_location.hpp"

#include <cstdlib>
#include <system_error>

#include "engine/content/content_dir.hpp"

#ifndef BRANNOCH_CONTENT_FROM_BIN
#define BRANNOCH_CONTENT_FROM_BIN "../share/brannoch"
#endif

namespace app {

namespace {
// The content of an installed game, found from the executable's own place so that any
// prefix works (/usr, /usr/local, a folder a test installs into); nothing outside one.
std::filesystem::path installed_content() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path dir = (exe.parent_path() / BRANNOCH_CONTENT_FROM_BIN).lexically_normal();
    return std::filesystem::is_regular_file(dir / "build.json", error) ? dir : std::filesystem::path{};
}
} // namespace

std::filesystem::path default_content_location() {
    const char* env = std::getenv("BRANNOCH_CONTENT_DIR");
    if (env == nullptr || *env == '\0') {
        if (std::filesystem::path installed = installed_content(); !installed.empty()) return installed;
    }
    return engine::default_content_dir();
}

} // namespace app
