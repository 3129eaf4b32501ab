#include "frontend/desktop_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"

namespace frontend {

bool DesktopControls::in_play(engine::World& world) {
    return engine::shown_control(world, engine::ControlKind::pause) != nullptr;
}

bool DesktopControls::capture_wanted(engine::World& world, bool playing, bool focused) {
    return focused && playing && !engine::PointerFreeMarker::shown_in(world);
}

void DesktopControls::hand_over(engine::World& world, SdlInput& input, bool playing, bool captured) const {
    input.set_look(playing, captured);
    input.set_mouse_look(settings_.look_sensitivity_percent, settings_.invert_look);
    // On a touchscreen the ring stays: a finger looks there, held pointer or not.
    world.system<engine::Input>().set_pointer_captured(input.mouse_looks());
}

void DesktopControls::scope(engine::World& world, bool down) {
    engine::Slider* s = engine::shown_zoom_slider(world);
    if (!s) return;
    const float unzoomed = s->min_value();
    const float zoomed = std::clamp(last_zoom_, std::min(unzoomed + 1.f, s->max_value()), s->max_value());
    if (settings_.scope_toggle) {
        if (down) engine::slide_zoom_to(world, s->value() > unzoomed ? unzoomed : zoomed);
        return;
    }
    if (down && s->value() <= unzoomed) {
        scope_held_ = engine::slide_zoom_to(world, zoomed);
    } else if (!down && scope_held_) {
        scope_held_ = false;
        engine::slide_zoom_to(world, unzoomed);
    }
}

void DesktopControls::act(engine::World& world, const InputRequests& asked) {
    for (int n = asked.pause; n > 0; --n) press_escape(world);
    if (asked.fire > 0) press_fire(world);
    if (asked.zoom_steps != 0) step_zoom(world, asked.zoom_steps);
    // Down and up in one frame (a quick click) still brings the scope up and down in order.
    for (int n = 0; n < std::max(asked.scope_down, asked.scope_up); ++n) {
        if (n < asked.scope_down) scope(world, true);
        if (n < asked.scope_up) scope(world, false);
    }
    for (int n = asked.map; n > 0; --n) engine::press_shown(world, engine::ControlKind::map);
    // The magnification the scope button brings up is the one the player last looked through.
    if (engine::Slider* s = engine::shown_zoom_slider(world); s && s->value() > s->min_value())
        last_zoom_ = std::round(s->value());
}

} // namespace frontend
