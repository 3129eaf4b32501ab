/*
 * Passes its own enabling and disabling on to the referenced object, and does nothing once that
 * object is gone.
 */
#include "engine/core/companion.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

void Companion::on_enabled() {
    if (GameObject* o = object.get()) o->set_active(true);
}

void Companion::on_disabled() {
    if (GameObject* o = object.get()) o->set_active(false);
}

} // namespace engine
