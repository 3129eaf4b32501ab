/*
 * Keeps the list of playing voices and tells the backend what happens to them. Sources add voices
 * through start(), which gives each an id; before_frame() then moves them along in real time,
 * copies changes from their sources and drops those that have ended. Explicit stops go through
 * end() instead. The backend is never null, so calls to it go unchecked.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<RecordingAudioBackend>()) {
    voices_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::set_paused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    backend_->paused_changed(paused);
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    // The old backend hears its voices stop before it is replaced. The new one learns the pause
    // state first and then receives the voices already under way, with their cursors where they
    // were.
    for (const Voice& v : voices_) backend_->voice_stopped(v);
    backend_ = std::move(backend);
    backend_->paused_changed(paused_);
    for (const Voice& v : voices_) backend_->voice_started(v);
}

RecordingAudioBackend* AudioSystem::recorder() noexcept { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

std::uint32_t AudioSystem::start(Voice v) {
    v.id = next_id_++;
    // 0 means "no voice" to AudioSource, so the counter skips it when it wraps.
    if (next_id_ == 0) next_id_ = 1;
    v.started_game_time = world_.time().time();
    v.started_real_time = world_.time().real_time();
    v.cursor = 0;
    if (muted_) v.volume = 0;
    voices_.push_back(std::move(v));
    backend_->voice_started(voices_.back());
    return voices_.back().id;
}

const Voice* AudioSystem::find(std::uint32_t id) const noexcept {
    // The pointer returned refers into the list, so it holds only until a voice is added or
    // removed.
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioSystem::end(std::size_t i) {
    // Moved out before the erase, which would overwrite the slot, so the backend still gets the
    // whole voice.
    Voice gone = std::move(voices_[i]);
    voices_.erase(voices_.begin() + std::ptrdiff_t(i));
    backend_->voice_stopped(gone);
}

void AudioSystem::stop(std::uint32_t id) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) return end(i);
}

void AudioSystem::stop_all(const AudioSource& source) {
    // Goes backwards because end() shifts the later voices down; those have already been looked
    // at.
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].source.get() == &source) end(i);
}

void AudioSystem::before_frame() {
    // Cursors stay put while paused, and changes made to sources reach the backend on the first
    // frame after resuming.
    if (paused_) return;
    const double dt = world_.time().unscaled_delta();
    // Ended voices leave in one pass that keeps the rest in their start order: a herd's
    // footsteps end by the dozen each frame, and erasing them one by one moved the list as often.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Follow the source: it may move or change its volume and pitch while it plays.
        if (const AudioSource* s = v.source.get()) {
            float volume = s->volume * v.volume_scale;
            // Whether to follow the object depends on the blend the voice started with; a plain
            // voice keeps its starting position.
            glm::vec3 at = v.spatial_blend > 0 ? s->transform().position() : v.position;
            const Rolloff rolloff = s->rolloff();
            if (volume != v.volume || s->pitch != v.pitch || at != v.position || !(rolloff == v.rolloff)) {
                v.volume = volume;
                v.pitch = s->pitch;
                v.position = at;
                v.rolloff = rolloff;
                backend_->voice_changed(v);
            }
        }
        const double length = v.clip ? v.clip->length_seconds() : 0.0;
        // A negative pitch still moves forward. At pitch 0 the cursor stands still, so a clip with
        // any length does not end by itself.
        v.cursor += dt * std::abs(v.pitch);
        if (v.loop && length > 0) {
            // Keeps the overshoot so the loop stays in time: 1.25 s into a 1 s clip becomes 0.25.
            // A loop of zero length takes the other branch and ends at once.
            v.cursor = std::fmod(v.cursor, length);
        } else if (v.cursor >= length - 1e-9) {
            // The id must match, or a finished one-shot would make the source forget its main
            // clip.
            if (AudioSource* s = v.source.get(); s && s->voice_ == v.id) s->voice_ = 0;
            backend_->voice_stopped(v);
            continue;
        }
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.erase(voices_.begin() + std::ptrdiff_t(kept), voices_.end());
}

AudioSource& AudioSystem::play_clip_at_point(std::shared_ptr<const AudioClip> clip, const glm::vec3& position,
                                             float volume, float pitch, double lifetime,
                                             const Rolloff& rolloff) {
    GameObject& o = world_.create_object("One shot audio");
    o.transform().set_position(position);
    AudioSource& s = o.add_component<AudioSource>();
    // Off so that on_enabled() does not also play the clip as a plain source; start() below plays
    // it as at_point, and needs the fields set first because it copies them.
    s.play_on_awake = false;
    s.clip = std::move(clip);
    s.volume = volume;
    s.pitch = pitch;
    s.spatial_blend = 1.f;
    s.min_distance = rolloff.min_distance;
    s.max_distance = rolloff.max_distance;
    s.rolloff_curve = rolloff.curve;
    if (s.clip)
        s.start(SoundKind::at_point);
    else
        log::warning("play_clip_at_point: no clip to play");
    if (lifetime < 0) {
        double real = s.clip ? s.clip->length_seconds() / std::max(std::abs(double(pitch)), 0.01) : 0.0;
        // A 2 s clip at pitch 0.5 runs 4 s of real time, which at time scale 0.5 is 2 s of game
        // time. The scale is read once, so later changes do not adjust the lifetime; the 0.01
        // floors avoid a division by zero and a zero lifetime in stopped time.
        lifetime = real * std::max(world_.time().time_scale(), 0.01);
    }
    world_.destroy(o, lifetime);
    return s;
}

} // namespace engine
