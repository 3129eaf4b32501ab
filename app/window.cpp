#include "app/window.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/autoplay.hpp"
#include "app/recording.hpp"
#include "app/session.hpp"
#include "app/stage.hpp"
#include "engine/app/application.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/store/desktop_settings.hpp"
#include "engine/input/input.hpp"
#include "engine/store/desktop_settings_feed.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/desktop_controls.hpp"
#include "frontend/frame_pacer.hpp"
#include "frontend/kill_pictures.hpp"
#include "frontend/renderer.hpp"
#include "frontend/sdl_audio.hpp"
#include "frontend/screenshot.hpp"
#include "frontend/sdl_input.hpp"
#include "frontend/window.hpp"
#include "game/gameplay/shooting_record.hpp"

namespace app {

bool window_available() { return frontend::can_open_window(); }

int run_window(const Options& o, const std::filesystem::path& content_dir, engine::SettingsStore& store,
               engine::TrophyLog& trophies) {
    using steady = std::chrono::steady_clock;
    const auto started = steady::now();
    auto seconds_since_start = [&] { return std::chrono::duration<double>(steady::now() - started).count(); };

    InputScript script;
    if (o.input) script = InputScript::load(*o.input);
    frontend::Window window("Brannoch", o.window_size ? frontend::WindowSize{o.window_size->first, o.window_size->second}
                                                      : frontend::Window::default_size);
    frontend::Renderer renderer;
    if (o.max_fps > 0) renderer.set_frame_period(1.0 / o.max_fps);
    // A kill's picture is the next frame drawn: the bullet camera's at the strike, or the scope's.
    frontend::KillPictures kill_pictures;
    game::kill_picture_hook = [&kill_pictures](const std::filesystem::path& file) { kill_pictures.request(file); };
    // The picture is the view alone: taken before the controls and banners are drawn over it.
    renderer.set_view_drawn([&kill_pictures](int width, int height) { kill_pictures.after_draw(width, height); });
    struct HookRelease {
        ~HookRelease() { game::kill_picture_hook = nullptr; }
    } hook_release; // before the pictures go, however the run ends
    SessionOptions so{content_dir, &store};
    so.trophies = &trophies;
    so.ads = o.ads;
    // A player's runs differ unless a seed is asked for.
    so.seed = o.seed ? *o.seed : std::random_device{}();
    GameSession session(so);
    if (o.level > 0) session.start_level(o.level);
    engine::World& world = session.world();
    world.set_overlay_enabled(true);

    // Sound on the speakers when there are any; otherwise the engine keeps recording what played.
    // They are looked for once the first frame is up: finding that there are none can take a
    // tenth of a second, and what plays meanwhile is handed over when they come.
    frontend::SdlAudioBackend* audio = nullptr;
    bool speakers_looked_for = false;

    frontend::SdlInput input;
    engine::Input& engine_input = world.system<engine::Input>();
    engine_input.add_source(input);
    frontend::DesktopControls controls;
    // What the store holds, in force from the first frame; the settings page changes it later.
    engine::set_desktop_settings(engine::DesktopSettings::read(store));
    std::uint64_t settings_seen = 0;
    Autoplay bot;
    Stage stage(o);
    // Bots and staged runs play by themselves: the player's pointer stays free.
    const bool bot_plays = o.autoplay || o.input.has_value() || o.fire_after >= 0 || o.zoom.has_value() || !o.show.empty();
    frontend::FramePacer<> pacer(o.max_fps);
    frontend::FrameRateReport rate;

    engine::Application& application = engine::Application::get();
    application.set_launcher(engine::open_with_desktop);

    double elapsed = 0, last = seconds_since_start();
    bool first_frame = true;
    while (window.poll(input) && !application.quit_requested()) {
        const double now = seconds_since_start();
        const double dt = first_frame ? GameSession::frame_seconds : now - last;
        last = now;
        input.update(dt, window.width(), window.height());
        const frontend::InputRequests asked = input.take_requests();
        if (asked.fullscreen) application.set_full_screen(!application.full_screen());
        // The settings' switch asks the same way F11 does.
        if (application.full_screen() != window.fullscreen()) {
            window.set_fullscreen(application.full_screen());
            if (window.fullscreen() != application.full_screen()) application.set_full_screen(window.fullscreen());
        }
        world.system<engine::UiSystem>().set_screen_size(window.width(), window.height());
        // The settings page changes them as the player moves its controls.
        if (engine::desktop_settings_version() != settings_seen) {
            settings_seen = engine::desktop_settings_version();
            const engine::DesktopSettings& chosen = engine::desktop_settings();
            controls.set_settings(chosen);
            // How finely the 3D view is drawn; Auto keeps to the pace asked for.
            renderer.set_render_scale(chosen.render_scale);
            if (audio) audio->set_volumes(chosen);
        }
        controls.act(world, asked);

        session.step(dt);
        if (audio) {
            // The listener hears from the object that carries it, else from the view.
            const engine::Component* ear = world.find_first<engine::AudioListener>();
            if (!ear) ear = engine::Camera::main();
            if (ear) audio->set_listener(ear->transform().position(), ear->transform().right());
        }
        if (o.autoplay) bot.after_frame(world);
        if (o.input) script.after_frame(world);
        stage.after_frame(world);
        // The pointer is held while the view is the player's to turn, from the next frame's events on.
        const bool playing = frontend::DesktopControls::in_play(world);
        window.set_pointer_captured(!bot_plays && frontend::DesktopControls::capture_wanted(world, playing, input.focused()));
        controls.hand_over(world, input, playing, window.pointer_captured());
        renderer.draw(world, window.width(), window.height());
        kill_pictures.collect();
        elapsed += dt;
        if (rate.frame(seconds_since_start(), o.fps ? stdout : nullptr)) {
#ifndef NDEBUG
            window.set_title(rate.title());
#endif
        }
        const bool finished = o.seconds > 0 && elapsed >= o.seconds;
        if (finished && o.screenshot) frontend::save_screenshot(*o.screenshot, window.width(), window.height());
        // The frame is shown when it is due: the rasteriser finishes it during the wait, and
        // frames reach the screen a period apart however long each took to record.
        if (!finished) pacer.wait();
        window.present();
        // Only once it is on the screen has the first frame arrived.
        if (first_frame) {
            engine::log::info("first frame after " + std::to_string(int(seconds_since_start() * 1000)) + " ms");
            first_frame = false;
        }
        if (finished) break;
        if (!speakers_looked_for) {
            speakers_looked_for = true;
            auto speakers = std::make_unique<frontend::SdlAudioBackend>();
            if (speakers->open()) {
                speakers->set_volumes(engine::desktop_settings());
                audio = speakers.get();
                world.system<engine::AudioSystem>().set_backend(std::move(speakers));
            }
        }
    }
    window.set_pointer_captured(false);
    engine_input.remove_source(input);
    // The mixer goes with the world's audio system; the device closes before SDL does.
    application.set_launcher(nullptr);
    return 0;
}

} // namespace app
