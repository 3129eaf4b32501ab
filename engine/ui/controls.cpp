/*
 * Turns a marker kind or a path into a control, passes it through one shared filter, and presses
 * or slides what is left. Nothing is kept between calls, so a returned pointer answers only for
 * that moment: the control may be covered, locked or destroyed afterwards. Null from the filter
 * becomes false in the functions that act.
 */
#include "engine/ui/controls.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/press.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

// The slider exit must stay ahead of the rect and hit tests, or a covered slider would be refused.
Selectable* pressable(GameObject& o) {
    if (o.pending_destroy() || !o.active_in_hierarchy()) return nullptr;
    auto* s = o.get_component<Selectable>();
    if (!s || !s->is_interactable()) return nullptr;
    // The wheel and the scope button move a slider without touching it.
    if (dynamic_cast<Slider*>(s)) return s;
    // A control without a rect has no centre to touch.
    if (!dynamic_cast<const RectTransform*>(&s->transform())) return nullptr;
    // What a finger at its centre would reach; a page or a dialogue over it takes it instead.
    if (o.world().system<UiSystem>().control_at(screen_center(*s)) != s) return nullptr;
    return s;
}

// The marker must sit on the control's own object. A failing candidate is skipped, so of two back
// buttons the covered one drops out, whichever is listed first.
template <class M>
Selectable* first_pressable(World& world) {
    for (M* m : M::enabled())
        if (&m->game_object().world() == &world)
            if (Selectable* s = pressable(m->game_object())) return s;
    return nullptr;
}

} // namespace

Selectable* shown_control(World& world, ControlKind kind) {
    switch (kind) {
    case ControlKind::fire: return first_pressable<FireButtonMarker>(world);
    case ControlKind::pause: return first_pressable<PauseButtonMarker>(world);
    case ControlKind::zoom_slider: return first_pressable<ZoomSliderMarker>(world);
    case ControlKind::map: return first_pressable<MapButtonMarker>(world);
    case ControlKind::back: return first_pressable<BackButtonMarker>(world);
    }
    return nullptr;
}

Selectable* shown_control(World& world, std::string_view path) {
    GameObject* o = world.find_object(path);
    return o ? pressable(*o) : nullptr;
}

// Looser than shown_control: the object needs no Selectable, and a covered or locked one still
// counts.
bool shown(World& world, std::string_view path) {
    GameObject* o = world.find_object(path);
    return o && !o->pending_destroy() && o->active_in_hierarchy();
}

bool press_shown(World& world, ControlKind kind) {
    Selectable* s = shown_control(world, kind);
    if (s) press(*s);
    return s != nullptr;
}

bool press_shown(World& world, std::string_view path) {
    Selectable* s = shown_control(world, path);
    if (s) press(*s);
    return s != nullptr;
}

// A marked control that is not a Slider gives null here too.
Slider* shown_zoom_slider(World& world) { return dynamic_cast<Slider*>(shown_control(world, ControlKind::zoom_slider)); }

bool slide_zoom_to(World& world, float value) {
    Slider* s = shown_zoom_slider(world);
    if (!s) return false;
    s->set_value(value);
    return true;
}

} // namespace engine
