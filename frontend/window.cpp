#include "frontend/window.hpp"

#include <algorithm>
#include <stdexcept>

#include <SDL.h>
#include <epoxy/gl.h>

#include "frontend/sdl_input.hpp"

namespace frontend {

namespace {

void ask_for_core_33() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// SDL falls back to drivers that show nothing when there is no display; those count only
// when asked for by name.
bool shows_nothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || name != asked;
}

std::runtime_error sdl_failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

} // namespace

bool can_open_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (shows_nothing()) {
        SDL_Quit();
        return false;
    }
    ask_for_core_33();
    bool ok = false;
    if (SDL_Window* w = SDL_CreateWindow("brannoch", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
            ok = true;
            SDL_GL_DeleteContext(c);
        }
        SDL_DestroyWindow(w);
    }
    SDL_Quit();
    return ok;
}

WindowSize fitting_size(WindowSize wanted, WindowSize room) {
    if (wanted.width <= 0 || wanted.height <= 0 || room.width <= 0 || room.height <= 0) return wanted;
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    const double scale = std::min(double(room.width) / wanted.width, double(room.height) / wanted.height);
    return {std::max(1, int(wanted.width * scale)), std::max(1, int(wanted.height * scale))};
}

namespace {

// Room for a window's drawable area on the display it opens on: the usable area less a title
// bar's worth, since the frame is known only once the window exists.
SDL_Rect usable_area(SDL_Window* window) {
    const int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
    return area;
}

} // namespace

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::Window(const std::string& title, WindowSize size) : h_(new Handles) {
    try {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdl_failure("cannot start SDL video");
        // Controllers are optional: without the subsystem the game still plays by mouse.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (shows_nothing())
            throw std::runtime_error(std::string("no display for a window (SDL video driver ") +
                                     SDL_GetCurrentVideoDriver() + "); run with --headless");
        ask_for_core_33();
        const SDL_Rect first = usable_area(nullptr);
        const WindowSize opened = fitting_size(size, {first.w, first.h});
        h_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opened.width,
                                      opened.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!h_->window) throw sdl_failure("cannot open a window");
        keep_on_screen(size);
        h_->context = SDL_GL_CreateContext(h_->window);
        if (!h_->context) throw sdl_failure("cannot make an OpenGL 3.3 core context");
        if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 is not available");
        // The engine's clock paces frames; vsync on top of it would halve the rate.
        SDL_GL_SetSwapInterval(0);
        update_size();
    } catch (...) {
        if (h_->context) SDL_GL_DeleteContext(h_->context);
        if (h_->window) SDL_DestroyWindow(h_->window);
        SDL_Quit();
        delete h_;
        throw;
    }
}

Window::~Window() {
    SDL_GL_DeleteContext(h_->context);
    SDL_DestroyWindow(h_->window);
    SDL_Quit();
    delete h_;
}

void Window::keep_on_screen(WindowSize wanted) {
    // With its frame known, the window shrinks to fit what the display leaves and moves wholly
    // onto it: a window larger than the screen would open with its top bar and controls cut off.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(h_->window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const SDL_Rect area = usable_area(h_->window);
    const WindowSize fit = fitting_size(wanted, {area.w - left - right, area.h - top - bottom});
    int w = 0, h = 0;
    SDL_GetWindowSize(h_->window, &w, &h);
    if (fit.width != w || fit.height != h) SDL_SetWindowSize(h_->window, fit.width, fit.height);
    const int x = area.x + left + std::max(0, (area.w - left - right - fit.width) / 2);
    const int y = area.y + top + std::max(0, (area.h - top - bottom - fit.height) / 2);
    SDL_SetWindowPosition(h_->window, x, y);
}

void Window::update_size() {
    SDL_GL_GetDrawableSize(h_->window, &width_, &height_);
    if (width_ < 1) width_ = 1;
    if (height_ < 1) height_ = 1;
}

bool Window::poll(SdlInput& input) {
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(h_->window, &window_w, &window_h);
    update_size();
    // Mouse positions come in window units; touches want drawable pixels, y from the bottom.
    const float sx = window_w > 0 ? float(width_) / float(window_w) : 1.f;
    const float sy = window_h > 0 ? float(height_) / float(window_h) : 1.f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open_ = false;
        else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open_ = false;
        else input.take(e, sx, sy, height_);
    }
    return open_;
}

void Window::present() { SDL_GL_SwapWindow(h_->window); }

void Window::set_pointer_captured(bool on) {
    if (on == pointer_captured_) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) pointer_captured_ = on;
}

void Window::set_title(const char* title) { SDL_SetWindowTitle(h_->window, title); }

void Window::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(h_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    update_size();
}

} // namespace frontend
