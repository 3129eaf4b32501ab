/*
 * Records sounds as they start, so that they can be read back by order or by clip name. A starting
 * voice fills the next ring slot and then raises its clip's tally, both reusing strings whose room
 * the constructor reserved. Reading back works from the same running total that chose the slot, so
 * the two must advance together.
 */
#include "engine/audio/audio_backend.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

std::string_view sound_kind_name(SoundKind kind) {
    switch (kind) {
    case SoundKind::source:
        return "source";
    case SoundKind::one_shot:
        return "one_shot";
    case SoundKind::at_point:
        return "at_point";
    }
    return "source";
}

RecordingAudioBackend::RecordingAudioBackend() : ring_(history) {
    for (PlayedSound& p : ring_) {
        p.clip.reserve(name_room);
        p.source.reserve(name_room);
    }
    counts_.resize(clip_room);
    for (ClipCount& c : counts_) c.clip.reserve(name_room);
}

void RecordingAudioBackend::voice_started(const Voice& v) {
    PlayedSound& p = ring_[played_ % history];
    ++played_;
    if (v.clip)
        p.clip.assign(v.clip->name);
    else
        p.clip.clear();
    if (AudioSource* s = v.source.get())
        s->game_object().write_path(p.source);
    else
        p.source.clear();
    p.kind = v.kind;
    p.game_time = v.started_game_time;
    p.real_time = v.started_real_time;
    p.pitch = v.pitch;
    p.volume = v.volume;
    p.position = v.position;
    p.spatial_blend = v.spatial_blend;
    p.rolloff = v.rolloff;
    p.loop = v.loop;
    // Only the first clips_ entries are searched: the spare ones have empty names and would match
    // a voice without a clip.
    const auto used = counts_.begin() + std::ptrdiff_t(clips_);
    auto it = std::find_if(counts_.begin(), used, [&](const ClipCount& c) { return c.clip == p.clip; });
    if (it == used) {
        // A clip heard for the first time takes the next slot, its name copied into room made up front.
        if (clips_ == counts_.size()) counts_.emplace_back();
        // Growing the list may have moved it, so the iterator is made afresh from the index.
        it = counts_.begin() + std::ptrdiff_t(clips_++);
        it->clip.assign(p.clip);
        it->times = 0;
    }
    ++it->times;
}

void RecordingAudioBackend::voice_stopped(const Voice&) { ++stopped_; }

const PlayedSound& RecordingAudioBackend::recent(std::size_t i) const {
    if (i >= kept()) throw std::out_of_range("recorded sound " + std::to_string(i) + " of " + std::to_string(kept()));
    // After 70 sounds 64 are kept, and recent(0) reads slot (70 - 64 + 0) % 64 = 6, the oldest not
    // yet overwritten.
    return ring_[(played_ - kept() + i) % history];
}

std::size_t RecordingAudioBackend::count(std::string_view clip) const {
    for (std::size_t i = 0; i < clips_; ++i)
        if (counts_[i].clip == clip) return counts_[i].times;
    return 0;
}

} // namespace engine
