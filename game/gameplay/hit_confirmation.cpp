/*
 * Turns hit reports into one-shot sounds. The component listens to the world's HitEvents between
 * being enabled and being disabled, and each report picks its clip through clip_for.
 */
#include "game/gameplay/hit_confirmation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

void HitConfirmation::on_first_run() {
    if (!source) source = get_component<engine::AudioSource>();
    if (!source) engine::log::error("HitConfirmation on " + game_object().path() + " has no AudioSource to play on");
}

void HitConfirmation::on_enabled() { HitEvents::of(world()).listen(*this); }

// HitEvents holds a bare pointer to this listener, so it has to be taken out here.
void HitConfirmation::on_disabled() { HitEvents::of(world()).forget(*this); }

// A kill outranks the head, and an unset KillSound gives silence rather than HitSound.
const std::shared_ptr<const engine::AudioClip>& HitConfirmation::clip_for(const HitReport& hit) const noexcept {
    if (hit.kill) return KillSound;
    if (hit.part == HitPart::head && HeadSound) return HeadSound;
    return HitSound;
}

void HitConfirmation::on_animal_hit(const HitReport& hit) {
    if (!source) source = get_component<engine::AudioSource>(); // a hit before the first run
    engine::AudioSource* s = source.get();
    if (!s || !s->is_active_and_enabled()) return;
    if (const auto& clip = clip_for(hit)) s->play_one_shot(clip, Volume);
}

} // namespace game
