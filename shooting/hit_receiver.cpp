/*
 * Answers a bullet's strike with a sound at the hit point and a short-lived decal on the struck
 * part. Both helpers take their settings from the receiver's fields, and derived receivers can
 * call them separately; without sounds or a decal effect, the helper concerned does nothing.
 */
#include "shooting/hit_receiver.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "shooting/bullet.hpp"

namespace shooting {

void HitReceiver::on_created() {
    if (!RootObject) RootObject = &transform().root()->game_object();
}

void HitReceiver::on_hit(const engine::RaycastHit& hit, Bullet& bullet) {
    play_hit_audio(hit.point);
    base_on_hit(hit, bullet);
}

void HitReceiver::play_hit_audio(const glm::vec3& point) {
    if (Sounds.empty()) return;
    auto& clip = Sounds[std::size_t(engine::random().range(0, int(Sounds.size())))];
    if (!clip) return;
    // Slow motion lowers the pitch with the time scale: 0.8 plays at 0.8, while 0.05 is held at
    // 0.5.
    const float pitch = std::max(0.5f, float(world().time().time_scale()));
    engine::Rolloff rolloff{SoundMinDistance, SoundMaxDistance, SoundRolloff};
    if (!engine::known_curve(SoundRolloff)) {
        // The error is logged once per receiver, but the fallback to inverse applies on every hit.
        if (!told_curve_)
            engine::log::error(std::string(type_name()) + " on " + game_object().path() + ": SoundRolloff " +
                               std::to_string(int(SoundRolloff)) + " is neither 0 (inverse) nor 1 (linear); it fades as inverse");
        told_curve_ = true;
        rolloff.curve = engine::RolloffCurve::inverse;
    }
    world().system<engine::AudioSystem>().play_clip_at_point(clip, point, 1.f, pitch, sound_lifetime, rolloff);
}

engine::GameObject* HitReceiver::base_on_hit(const engine::RaycastHit& hit, Bullet& bullet) {
    if (!DecalEffect) return nullptr;
    // On the struck part, so it moves with the animal and goes when the animal does.
    engine::GameObject* struck = hit.game_object.get();
    engine::GameObject& decal = world().instantiate(*DecalEffect, struck ? &struck->transform() : nullptr);
    decal.transform().set_position(hit.point);
    // A level bullet heading (0, 0, 1) gives (0, -0.2, 1), a slight downward tilt. The length
    // check keeps look_at from getting a target at the decal's own position.
    const glm::vec3 facing = bullet.forward() - 0.2f * glm::vec3(0, 1, 0);
    if (glm::length(facing) > 1e-5f) decal.transform().look_at(hit.point + facing);
    world().destroy(decal, DecalLifetime);
    return &decal;
}

} // namespace shooting
