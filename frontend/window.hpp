#pragma once
// The game's desktop window: an SDL2 window with an OpenGL 3.3 core context. Events go to
// the input source; the caller steps the world and draws between poll() and present().

#include <string>

namespace frontend {

class SdlInput;

// Whether a window with an OpenGL 3.3 core context can open here (opens a hidden one and
// closes it again).
bool can_open_window();

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The size a window asked to be `wanted` opens at on a display whose usable area is `room`
// (after the window's frame): `wanted` when it fits, else the largest size of the same shape
// that does, in whole pixels.
WindowSize fitting_size(WindowSize wanted, WindowSize room);

class Window {
public:
    // The size it opens at unless asked for another: 1280x720 where it fits.
    static constexpr WindowSize default_size{1280, 720};

    // Opens at `size`, or smaller where the display has less room, centred on the display and
    // wholly on it. Throws std::runtime_error naming what failed (video, window, context, GL
    // functions).
    Window(const std::string& title, WindowSize size = default_size);
    Window(const std::string& title, int width, int height) : Window(title, WindowSize{width, height}) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands this frame's events to `input`; false once the window was asked to close.
    bool poll(SdlInput& input);
    void present();
    void set_title(const char* title); // SDL copies it; nothing of ours is allocated
    void set_fullscreen(bool on);
    bool fullscreen() const noexcept { return fullscreen_; }
    // Holds the pointer for mouse look (hidden, kept in the window, reporting motion only),
    // or lets it go; where the system refuses, it stays free.
    void set_pointer_captured(bool on);
    bool pointer_captured() const noexcept { return pointer_captured_; }

    // Drawable size in pixels (the one the renderer and touches use).
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

private:
    void update_size();
    void keep_on_screen(WindowSize wanted);

    struct Handles;
    Handles* h_;
    int width_ = 0, height_ = 0;
    bool open_ = true;
    bool fullscreen_ = false;
    bool pointer_captured_ = false;
};

} // namespace frontend
