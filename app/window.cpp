#include "app/window.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/autoplay.hpp"
#include "app/recording.hpp"
#include "app/session.hpp"
#include "engine/app/application.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frame_pacer.hpp"
#include "frontend/kill_pictures.hpp"
#include "frontend/renderer.hpp"
#include "frontend/sdl_audio.hpp"
#include "frontend/screenshot.hpp"
#include "frontend/sdl_input.hpp"
#include "frontend/window.hpp"
#include "shooting/look_controller.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_name.hpp"
#include "game/gameplay/shooting_record.hpp"
#include "game/screens/ui_manager.hpp"

namespace app {

namespace {

constexpr int menu_scene = 1, gameplay_scene = 2;

// Plays a few moves for screenshots and frame-rate runs: in the level --level started,
// --zoom V and --fire-after S; in the menu, --show SCREEN.
class Stage {
public:
    explicit Stage(const Options& o) : o_(o) {}

    void after_frame(engine::World& world) {
        if ((o_.level <= 0 && o_.show.empty()) || world.scenes().switch_pending()) return;
        const int scene = world.scenes().current_index();
        game::UIManager* ui = game::GameManager::UI.get();
        if (!ui || !game::GameManager::m_instance) return;
        if (scene == menu_scene && menu_start_ < 0) menu_start_ = world.time().real_time();
        if (!o_.show.empty()) {
            // A fresh store asks for consent first: agree, as a player would, then open the page.
            if (scene == menu_scene && !consented_ && world.time().real_time() - menu_start_ > 0.3) {
                consented_ = true;
                if (engine::GameObject* accept = world.find_object("Canvas/GDPR/Dialog/Accept"))
                    if (auto* b = accept->get_component<engine::Button>(); b && accept->active_in_hierarchy()) engine::press(*b);
            }
            if (scene == menu_scene && !started_ && world.time().real_time() - menu_start_ > 0.6) {
                started_ = true;
                for (int n = 0; n <= int(game::last_screen_name); ++n)
                    if (o_.show == game::screen_name_text(game::SCREEN_NAME(n))) ui->Show(game::SCREEN_NAME(n));
            }
            return;
        }
        if (scene != gameplay_scene) return;
        if (level_start_ < 0) level_start_ = world.time().real_time();
        const double in_level = world.time().real_time() - level_start_;
        if (o_.zoom && !zoomed_ && in_level > 0.5) {
            if (engine::GameObject* s = world.find_object("Canvas/GamePlay/ZoomingSlider"))
                if (auto* slider = s->get_component<engine::Slider>()) slider->set_value(*o_.zoom);
            zoomed_ = true;
        }
        if (o_.fire_after >= 0 && !fired_ && in_level > o_.fire_after) {
            aim_at_nearest_animal(world);
            fired_ = frontend::press_fire(world);
        }
    }

private:
    // Turns the view onto the body of the nearest deer, as a player's drag would, so the
    // staged shot strikes and the bullet camera follows it.
    static void aim_at_nearest_animal(engine::World& world) {
        auto* look = world.find_first<shooting::LookController>();
        engine::Camera* cam = engine::Camera::main();
        if (!look || !cam) return;
        const glm::vec3 eye = cam->transform().position();
        engine::GameObject* best = nullptr;
        float best_d = 1e30f;
        for (engine::GameObject* a : world.find_all_with_tag("Enemy")) {
            if (a->name().rfind("Deer", 0) != 0) continue;
            const float d = glm::length(a->transform().position() - eye);
            if (d < best_d) {
                best_d = d;
                best = a;
            }
        }
        if (!best) return;
        const engine::Transform* body = best->transform().find("Model/Body");
        const glm::vec3 to = (body ? body->position() : best->transform().position()) - eye;
        const glm::vec3 ahead = cam->transform().forward();
        const float yaw_by = glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z));
        const float pitch = glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z))));
        look->turn_now(yaw_by, pitch);
    }

    const Options& o_;
    bool started_ = false, consented_ = false, zoomed_ = false, fired_ = false;
    double level_start_ = -1, menu_start_ = -1;
};

} // namespace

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
    // A kill's picture is the next frame drawn: the bullet camera's at the strike, or the scope's.
    frontend::KillPictures kill_pictures;
    game::kill_picture_hook = [&kill_pictures](const std::filesystem::path& file) { kill_pictures.request(file); };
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
    Autoplay bot;
    Stage stage(o);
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
        for (int n = asked.pause; n > 0; --n) frontend::press_escape(world);
        if (asked.fullscreen) application.set_full_screen(!application.full_screen());
        // The settings' switch asks the same way F11 does.
        if (application.full_screen() != window.fullscreen()) {
            window.set_fullscreen(application.full_screen());
            if (window.fullscreen() != application.full_screen()) application.set_full_screen(window.fullscreen());
        }
        auto& ui = world.system<engine::UiSystem>();
        ui.set_screen_size(window.width(), window.height());
        int fire = asked.fire;
        // A tap on a control is the control's; elsewhere it is a shot.
        if (asked.taps > 0 && !ui.control_at(asked.tap_at)) fire += asked.taps;
        if (fire > 0) frontend::press_fire(world);
        if (asked.zoom_steps != 0) frontend::step_zoom(world, asked.zoom_steps);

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
        renderer.draw(world, window.width(), window.height());
        kill_pictures.after_draw(window.width(), window.height());
        kill_pictures.collect();
        if (first_frame) {
            engine::log::info("first frame after " + std::to_string(int(seconds_since_start() * 1000)) + " ms");
            first_frame = false;
        }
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
        if (finished) break;
        if (!speakers_looked_for) {
            speakers_looked_for = true;
            auto speakers = std::make_unique<frontend::SdlAudioBackend>();
            if (speakers->open()) {
                audio = speakers.get();
                world.system<engine::AudioSystem>().set_backend(std::move(speakers));
            }
        }
    }
    engine_input.remove_source(input);
    // The mixer goes with the world's audio system; the device closes before SDL does.
    application.set_launcher(nullptr);
    return 0;
}

} // namespace app
