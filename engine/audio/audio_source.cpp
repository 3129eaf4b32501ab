/*
 * Turns an object's sound settings into voices held by the world's audio system. The main clip's
 * voice id is remembered, with 0 meaning none, so it can be queried and replaced; one-shots are
 * started and not tracked. Enabling and disabling the component drive the same play and stop calls
 * that game code uses.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

AudioSystem& AudioSource::system() const { return world().system<AudioSystem>(); }

// Only reports: the unknown value stays in the field, and the flag keeps each later start from
// logging it again.
void AudioSource::check_curve() {
    if (known_curve(rolloff_curve) || told_curve_) return;
    told_curve_ = true;
    log::error("AudioSource on " + game_object().path() + ": rolloff " + std::to_string(int(rolloff_curve)) +
               " is neither 0 (inverse) nor 1 (linear); it fades as inverse");
}

void AudioSource::start(SoundKind kind) {
    AudioSystem& s = system();
    check_curve();
    // The old voice ends before the new one starts, so replaying restarts the clip instead of
    // layering it. One-shots keep playing.
    if (voice_) s.stop(voice_);
    voice_ = 0;
    Voice v;
    v.clip = clip;
    v.source = this;
    v.kind = kind;
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.spatial_blend = spatial_blend;
    v.music = music;
    v.rolloff = rolloff();
    v.position = transform().position();
    voice_ = s.start(std::move(v));
}

void AudioSource::play() {
    if (!clip) {
        log::warning("AudioSource on " + game_object().path() + ": play() without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log::warning("AudioSource on " + game_object().path() + ": cannot play while disabled or inactive");
        return;
    }
    start(SoundKind::source);
}

void AudioSource::stop() {
    // Stops by source rather than by id, since one-shot ids are not kept. A world without an audio
    // system has nothing to stop.
    if (AudioSystem* s = world().find_system<AudioSystem>()) s->stop_all(*this);
    voice_ = 0;
}

bool AudioSource::is_playing() const {
    if (!voice_) return false;
    const AudioSystem* s = world().find_system<AudioSystem>();
    // A remembered id is not enough: the voice may have ended, so the system must still hold it.
    return s && s->find(voice_);
}

double AudioSource::time() const {
    const AudioSystem* s = voice_ ? world().find_system<AudioSystem>() : nullptr;
    const Voice* v = s ? s->find(voice_) : nullptr;
    return v ? v->cursor : 0.0;
}

void AudioSource::play_one_shot(std::shared_ptr<const AudioClip> one_shot, float volume_scale) {
    if (!one_shot) {
        log::warning("AudioSource on " + game_object().path() + ": play_one_shot() without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log::warning("AudioSource on " + game_object().path() + ": cannot play while disabled or inactive");
        return;
    }
    check_curve();
    Voice v;
    v.clip = std::move(one_shot);
    v.source = this;
    v.kind = SoundKind::one_shot;
    v.volume_scale = volume_scale;
    // A source at 0.5 with a scale of 0.4 plays at 0.2. Loop keeps its default of false, so the
    // voice can end by itself.
    v.volume = volume * volume_scale;
    v.pitch = pitch;
    v.spatial_blend = spatial_blend;
    v.music = music;
    v.rolloff = rolloff();
    v.position = transform().position();
    system().start(std::move(v));
}

void AudioSource::on_enabled() {
    // Checking the clip here spares a source without one the warning that play() would log.
    if (play_on_awake && clip) play();
}

void AudioSource::on_disabled() { stop(); }

void AudioListener::set_paused(bool paused) { World::current().system<AudioSystem>().set_paused(paused); }

bool AudioListener::paused() {
    const AudioSystem* s = World::current().find_system<AudioSystem>();
    return s && s->paused();
}

} // namespace engine
