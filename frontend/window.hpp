#pragma once
// The game's desktop window: an SDL2 window with an OpenGL 3.3 core context. Events go to
// the input source; the caller steps the world and draws between poll() and present().

#include <string>

namespace frontend {

class SdlInput;

// Whether a window with an OpenGL 3.3 core context can open here (opens a hidden one and
// closes it again).
bool can_open_window();

class Window {
public:
    // Throws std::runtime_error naming what failed (video, window, context, GL functions).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands this frame's events to `input`; false once the window was asked to close.
    bool poll(SdlInput& input);
    void present();
    void set_title(const char* title); // SDL copies it; nothing of ours is allocated
    void set_fullscreen(bool on);
    bool fullscreen() const noexcept { return fullscreen_; }

    // Drawable size in pixels (the one the renderer and touches use).
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }

private:
    void update_size();

    struct Handles;
    Handles* h_;
    int width_ = 0, height_ = 0;
    bool open_ = true;
    bool fullscreen_ = false;
};

} // namespace frontend
