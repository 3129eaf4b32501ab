/*
 * Turns the engine's voices into blocks of stereo sound. Each call from the game's thread packs a
 * Command and pushes it on the ring; mix, on the audio thread, empties the ring through apply,
 * resamples, pans and sums the voices, limits the sum and publishes the counts. The ring's indices
 * have one writer each, so only one thread may push and only one may mix.
 */
#include "frontend/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"

namespace frontend {

// mix divides by the rate, so zero or less falls back to 48000.
Mixer::Mixer(int output_rate) : rate_(output_rate > 0 ? output_rate : 48000) {}

void Mixer::push(const Command& c) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t next = (head + 1) % ring_size;
    // One slot stays empty so that equal indices can mean an empty ring, which leaves room for
    // 1023 commands. The acquire pairs with the release in mix: a slot is reused only after apply
    // has finished with it.
    if (next == tail_.load(std::memory_order_acquire)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    ring_[head] = c;
    // Stored after the command is written; the release lets the audio thread see the whole command
    // once it sees the new head.
    head_.store(next, std::memory_order_release);
}

void Mixer::start(const engine::Voice& v) {
    // apply reads the clip's sample rate without a check, so a voice with no clip must stop here.
    if (!v.clip) return;
    Command c;
    c.op = Op::start;
    c.id = v.id;
    c.clip = v.clip.get();
    c.volume = v.volume;
    c.pitch = v.pitch;
    c.blend = v.spatial_blend;
    c.loop = v.loop;
    c.music = v.music;
    c.position = v.position;
    c.rolloff = v.rolloff;
    // In seconds: apply multiplies it by the clip's sample rate to get the starting frame.
    c.cursor = v.cursor;
    push(c);
}

// Clip, loop, music and cursor are not sent; a playing voice keeps those it started with.
void Mixer::change(const engine::Voice& v) {
    Command c;
    c.op = Op::change;
    c.id = v.id;
    c.volume = v.volume;
    c.pitch = v.pitch;
    c.blend = v.spatial_blend;
    c.position = v.position;
    c.rolloff = v.rolloff;
    push(c);
}

void Mixer::stop(std::uint32_t id) {
    Command c;
    c.op = Op::stop;
    c.id = id;
    push(c);
}

void Mixer::set_paused(bool paused) {
    Command c;
    c.op = Op::pause;
    c.flag = paused;
    push(c);
}

void Mixer::set_listener(const glm::vec3& position, const glm::vec3& right) {
    Command c;
    c.op = Op::listener;
    c.position = position;
    c.right = right;
    push(c);
}

void Mixer::set_volumes(float master, float music, float effects) {
    Command c;
    c.op = Op::volumes;
    c.master = std::clamp(master, 0.f, 1.f);
    c.music_gain = std::clamp(music, 0.f, 1.f);
    c.effects_gain = std::clamp(effects, 0.f, 1.f);
    push(c);
}

float Mixer::percent_gain(int percent) noexcept {
    const float f = float(std::clamp(percent, 0, 100)) / 100.f;
    return f * f;
}

Mixer::Playing* Mixer::find(std::uint32_t id) {
    for (Playing& p : voices_)
        if (p.id == id) return &p;
    return nullptr;
}

void Mixer::apply(const Command& c) {
    switch (c.op) {
    case Op::start: {
        Playing* slot = find(c.id);
        // Id 0 marks a free slot. The voice's own id is looked up first, so starting one that is
        // still playing restarts it in place instead of doubling it.
        if (!slot) slot = find(0);
        if (!slot) {
            // Every voice busy: the one nearest its end gives way.
            slot = &voices_[0];
            for (Playing& p : voices_)
                if (!p.loop && p.clip && slot->clip &&
                    double(p.clip->samples.size()) / p.clip->channels - p.frame <
                        double(slot->clip->samples.size()) / slot->clip->channels - slot->frame)
                    slot = &p;
        }
        *slot = Playing{c.id,   c.clip, c.cursor * c.clip->sample_rate, c.volume, c.pitch, c.blend,
                        c.loop, c.music, c.position, c.rolloff};
        break;
    }
    case Op::change:
        // A voice that has already ended is not found, and the command does nothing.
        if (Playing* p = find(c.id)) {
            p->volume = c.volume;
            p->pitch = c.pitch;
            p->blend = c.blend;
            p->position = c.position;
            p->rolloff = c.rolloff;
        }
        break;
    case Op::stop:
        if (Playing* p = find(c.id)) *p = Playing{};
        break;
    case Op::pause: paused_ = c.flag; break;
    case Op::listener:
        listener_ = c.position;
        right_ = c.right;
        break;
    case Op::volumes:
        music_ = c.master * c.music_gain;
        effects_ = c.master * c.effects_gain;
        break;
    }
}

glm::vec2 Mixer::gains(const glm::vec3& position, float blend, const glm::vec3& listener, const glm::vec3& right,
                       const engine::Rolloff& rolloff) {
    blend = std::clamp(blend, 0.f, 1.f);
    if (blend <= 0) return {1, 1};
    const glm::vec3 to = position - listener;
    const float d = glm::length(to);
    const float attenuation = rolloff.gain(d);
    // A sound on top of the listener has no direction to divide out, so it stays in the middle.
    const float pan = d > 1e-4f ? std::clamp(glm::dot(to / d, glm::normalize(right)), -1.f, 1.f) : 0.f;
    // Equal power, 1 on both sides in the middle.
    const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
    // Pan 0 is 45 degrees: 0.7071 times 1.4142 gives 1 on each side. Pan 1 is 90 degrees: 0 left
    // and 1.414 right.
    const glm::vec2 placed = glm::vec2(std::cos(angle), std::sin(angle)) * 1.41421356f * attenuation;
    return glm::mix(glm::vec2(1.f), placed, blend);
}

int Mixer::playing() const noexcept { return playing_.load(std::memory_order_acquire); }

void Mixer::count(int frames) {
    int n = 0;
    for (const Playing& p : voices_) n += p.id != 0;
    playing_.store(n, std::memory_order_release);
    mixed_.fetch_add(std::uint64_t(std::max(frames, 0)), std::memory_order_acq_rel);
}

void Mixer::mix(float* out, int frames) {
    for (std::size_t tail = tail_.load(std::memory_order_relaxed); tail != head_.load(std::memory_order_acquire);
         tail = (tail + 1) % ring_size) {
        apply(ring_[tail]);
        tail_.store((tail + 1) % ring_size, std::memory_order_release);
    }
    std::fill(out, out + 2 * std::size_t(frames), 0.f);
    // Commands were taken above, so starts and stops still count during a pause while no voice's
    // frame advances. In silence there is nothing to glide, so the volumes settle at once.
    if (paused_) {
        heard_music_ = music_;
        heard_effects_ = effects_;
        count(frames);
        return;
    }
    const float per_frame = frames > 0 ? 1.f / float(frames) : 0.f;
    for (Playing& p : voices_) {
        if (!p.id || !p.clip || p.clip->samples.empty() || p.clip->channels <= 0) continue;
        const engine::AudioClip& clip = *p.clip;
        const std::size_t channels = std::size_t(clip.channels);
        const double length = double(clip.samples.size() / channels);
        // Clip frames per output frame: a 24000 Hz clip at 48000 Hz output and pitch 2 steps by 1.
        // The pitch's sign is dropped, so playback always runs forward.
        const double step = double(clip.sample_rate) / double(rate_) * std::abs(double(p.pitch));
        const glm::vec2 g = gains(p.position, p.blend, listener_, right_, p.rolloff) * p.volume;
        const float from = p.music ? heard_music_ : heard_effects_;
        // From 0.2 to 1 over 4 frames the step is 0.2, giving 0.4, 0.6, 0.8 and 1: the last frame
        // lands on the target and the next block carries on from there.
        const float step_gain = ((p.music ? music_ : effects_) - from) * per_frame;
        for (int i = 0; i < frames; ++i) {
            if (p.frame >= length) {
                if (!p.loop) {
                    p = Playing{};
                    break;
                }
                // The remainder keeps the fraction past the end, so a loop does not drift, and it
                // copes with a step longer than the clip.
                p.frame = std::fmod(p.frame, length);
            }
            // Linear interpolation between neighbouring frames.
            const auto k = std::size_t(p.frame);
            const float t = float(p.frame - double(k));
            // At the last frame a loop blends into its first frame, while a one-shot holds its
            // last.
            const std::size_t k2 = k + 1 < std::size_t(length) ? k + 1 : (p.loop ? 0 : k);
            const float* a = &clip.samples[k * channels];
            const float* b = &clip.samples[k2 * channels];
            const float left = a[0] + (b[0] - a[0]) * t;
            const float right = channels > 1 ? a[1] + (b[1] - a[1]) * t : left;
            const float kind = from + step_gain * float(i + 1);
            out[2 * i] += left * g.x * kind;
            out[2 * i + 1] += right * g.y * kind;
            p.frame += step;
        }
    }
    // Updated after the voice loop so that every voice in the block glides from the same start.
    heard_music_ = music_;
    heard_effects_ = effects_;
    limit(out, frames);
    count(frames);
}

void Mixer::limit(float* out, int frames) {
    // Down at once to the level that keeps the loudest channel at the ceiling, back up
    // exponentially; the gain never rises above what the current frame allows.
    const float recover = 1.f - std::exp(-1.f / (release * float(rate_)));
    for (int i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
        // A peak of 1.782 allows a gain of 0.5.
        const float allowed = peak > ceiling ? ceiling / peak : 1.f;
        if (allowed < limiter_) limiter_ = allowed;
        else limiter_ += (allowed - limiter_) * recover;
        // The gain already brings the peak down to the ceiling; the clamp takes off what rounding
        // may leave above it.
        frame[0] = std::clamp(frame[0] * limiter_, -ceiling, ceiling);
        frame[1] = std::clamp(frame[1] * limiter_, -ceiling, ceiling);
    }
}

} // namespace frontend
