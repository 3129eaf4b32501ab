#include "frontend/window.hpp"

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

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

Window::Window(const std::string& title, int width, int height) : h_(new Handles) {
    try {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw sdl_failure("cannot start SDL video");
        // Controllers are optional: without the subsystem the game still plays by mouse.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (shows_nothing())
            throw std::runtime_error(std::string("no display for a window (SDL video driver ") +
                                     SDL_GetCurrentVideoDriver() + "); run with --headless");
        ask_for_core_33();
        h_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!h_->window) throw sdl_failure("cannot open a window");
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

void Window::set_title(const char* title) { SDL_SetWindowTitle(h_->window, title); }

void Window::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(h_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    update_size();
}

} // namespace frontend
