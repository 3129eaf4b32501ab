/*
 * Sums the horizontal distance between frames and plays a clip once a full stride has built up;
 * enabling starts the sum afresh from the current position.
 */
#include "game/gameplay/footsteps.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace game {

void Footsteps::on_first_run() {
    if (!source) source = get_component<engine::AudioSource>();
    if (!source) engine::log::error("Footsteps on " + game_object().path() + " has no AudioSource to play on");
    if (clips.empty()) engine::log::error("Footsteps on " + game_object().path() + " has no clips");
}

void Footsteps::on_enabled() {
    last_ = transform().position();
    walked_ = 0;
}

void Footsteps::on_frame() {
    const glm::vec3 at = transform().position();
    const glm::vec2 moved{at.x - last_.x, at.z - last_.z};
    // Stored before the jump test, so a jump is dropped once and the next frame measures from the
    // new place.
    last_ = at;
    const float step = glm::length(moved);
    if (step > Teleport) return;
    walked_ += step;
    if (walked_ < Stride) return;
    // The remainder carries over: at Stride 1.4, a walked_ of 3.0 drops to 0.2 and sounds one
    // step, not two.
    walked_ -= Stride * float(int(walked_ / Stride));
    engine::AudioSource* s = source.get();
    if (!s || !s->is_active_and_enabled() || clips.empty()) return;
    if (auto clip = world().system<engine::AudioSystem>().random_clip(clips)) {
        s->play_one_shot(std::move(clip), Volume);
        ++steps_;
    }
}

} // namespace game
