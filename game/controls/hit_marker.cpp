/*
 * Shows one of two marks when a hit is reported and hides both once a real-time deadline passes;
 * hits are heard only between enabling and disabling.
 */
#include "game/controls/hit_marker.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace game {

void HitMarker::on_enabled() {
    HitEvents::of(world()).listen(*this);
    hide();
}

void HitMarker::on_disabled() { HitEvents::of(world()).forget(*this); }

void HitMarker::hide() {
    showing_ = false;
    for (engine::GameObject* o : {bodyMarker.get(), headMarker.get()})
        if (o) o->set_active(false);
}

// A further hit while a mark shows restarts the deadline and switches marks if the part differs.
void HitMarker::on_animal_hit(const HitReport& hit) {
    part_ = hit.part;
    showing_ = true;
    until_ = world().time().real_time() + showSeconds;
    if (engine::GameObject* body = bodyMarker.get()) body->set_active(hit.part == HitPart::body);
    if (engine::GameObject* head = headMarker.get()) head->set_active(hit.part == HitPart::head);
}

void HitMarker::on_frame() {
    if (showing_ && world().time().real_time() >= until_) hide();
}

} // namespace game
