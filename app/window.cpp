#include "app/window.hpp"

#include <cstdio>
#include <random>

#include "app/autoplay.hpp"
#include "app/session.hpp"
#include "engine/app/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/renderer.hpp"
#include "frontend/screenshot.hpp"
#include "frontend/sdl_input.hpp"
#include "frontend/window.hpp"

namespace app {

bool window_available() { return frontend::can_open_window(); }

int run_window(const Options& o, const std::filesystem::path& content_dir, engine::SettingsStore& store) {
    frontend::Window window("Brannoch", 1280, 720);
    frontend::Renderer renderer;
    SessionOptions so{content_dir, &store};
    so.ads = o.ads;
    // A player's runs differ unless a seed is asked for.
    so.seed = o.seed ? *o.seed : std::random_device{}();
    GameSession session(so);
    if (o.level > 0) session.start_level(o.level);
    engine::World& world = session.world();
    world.set_overlay_enabled(true);

    frontend::SdlInput input;
    engine::Input& engine_input = world.system<engine::Input>();
    engine_input.add_source(input);
    Autoplay bot;
    engine::RealClock clock;

    engine::Application& application = engine::Application::get();
    application.set_launcher(engine::open_with_desktop);

    double elapsed = 0;
    while (window.poll(input) && !application.quit_requested()) {
        for (int n = input.take_pause_requests(); n > 0; --n) frontend::press_escape(world);
        world.system<engine::UiSystem>().set_screen_size(window.width(), window.height());
        const double dt = clock.next_frame(world.time().target_frame_rate());
        session.step(dt);
        if (o.autoplay) bot.after_frame(world);
        renderer.draw(world, window.width(), window.height());
        elapsed += dt;
        const bool last = o.seconds > 0 && elapsed >= o.seconds;
        if (last && o.screenshot) frontend::save_screenshot(*o.screenshot, window.width(), window.height());
        window.present();
        if (last) break;
    }
    engine_input.remove_source(input);
    application.set_launcher(nullptr);
    return 0;
}

} // namespace app
