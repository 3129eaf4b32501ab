#pragma once
// The application around the game: opening an address with the platform, full screen, and
// quitting.
// Only market:, https: and http: addresses are handed over, and never through a shell: the
// game's data names them, and a scene file must not be able to run a command.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// "market://details?id=..." and web pages of printable ASCII pass; anything else, or text with
// spaces, control characters or bytes above 0x7e (write those percent-encoded), does not.
bool is_openable_address(std::string_view address);

class Application {
public:
    static Application& get();

    // Hands the address to the launcher; a refused address is logged and not opened.
    bool open_url(std::string_view address);
    // Every address handed over in this run (headless runs and tests read it).
    const std::vector<std::string>& opened() const noexcept { return opened_; }

    // What actually opens an address. By default nothing does (headless): the address is only
    // recorded. The window sets the desktop launcher.
    using Launcher = std::function<bool(const std::string&)>;
    void set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }

    // Whether the game should fill the screen: the settings switch and F11 set it, the window
    // follows it (headless, it is only kept).
    void set_full_screen(bool on) noexcept { full_screen_ = on; }
    bool full_screen() const noexcept { return full_screen_; }

    void quit() noexcept { quit_requested_ = true; }
    bool quit_requested() const noexcept { return quit_requested_; }

    // For tests: forget what was opened, a requested quit and full screen.
    void reset();

private:
    std::vector<std::string> opened_;
    Launcher launcher_;
    bool quit_requested_ = false;
    bool full_screen_ = false;
};

// Starts "xdg-open ADDRESS" as a child process with an argument vector (no shell), without
// waiting for it: true when it started.
bool open_with_desktop(const std::string& address);

} // namespace engine
