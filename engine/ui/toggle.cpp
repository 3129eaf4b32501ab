/*
 * Both setters store the value before refreshing the graphic, and an unchanged value passed to
 * set_is_on stops there.
 */
#include "engine/ui/toggle.hpp"

namespace engine {

void Toggle::set_is_on(bool on) {
    if (on == is_on_) return;
    is_on_ = on;
    show_graphic();
    on_value_changed.invoke(on);
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on_ = on;
    show_graphic();
}

void Toggle::show_graphic() {
    if (Image* g = graphic.get()) g->set_enabled(is_on_);
}

} // namespace engine
