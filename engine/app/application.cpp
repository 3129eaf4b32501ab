#include "engine/app/application.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/core/log.hpp"

extern char** environ;

namespace engine {

namespace {
constexpr std::size_t longest_address = 2048;

// For log lines: printable ASCII as it is, anything else as \xNN, so a refused address can't
// end the line or forge the next one.
std::string escaped(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

bool starts_with_scheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
}
} // namespace

bool is_openable_address(std::string_view address) {
    if (address.empty() || address.size() > longest_address) return false;
    // Printable ASCII only: no spaces or control characters, and no bytes above 0x7e, which
    // a launcher could take for another script's look-alike letters or as broken UTF-8.
    // Addresses with other characters are written percent-encoded.
    const bool printable = std::all_of(address.begin(), address.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
    if (!printable) return false;
    for (std::string_view scheme : {"market:", "https:", "http:"})
        if (starts_with_scheme(address, scheme) && address.size() > scheme.size()) return true;
    return false;
}

Application& Application::get() {
    static Application app;
    return app;
}

bool Application::open_url(std::string_view address) {
    if (!is_openable_address(address)) {
        log::warning("Refused to open '" + escaped(address.substr(0, 200)) + (address.size() > 200 ? "..." : "") +
                     "': only market:, https: and http: addresses of printable ASCII are opened");
        return false;
    }
    std::string a(address);
    opened_.push_back(a);
    if (!launcher_) return true;
    if (!launcher_(a)) {
        log::warning("Could not open " + a);
        return false;
    }
    return true;
}

void Application::reset() {
    opened_.clear();
    quit_requested_ = false;
    full_screen_ = false;
}

bool open_with_desktop(const std::string& address) {
    if (!is_openable_address(address)) return false;
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The launcher may take its time (or hang); the game thread never waits for it. A thread
    // of its own reaps it so no zombie stays.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace engine
