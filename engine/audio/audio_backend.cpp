#include "engine/audio/audio_backend.hpp"

#include <algorithm>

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

void RecordingAudioBackend::voice_started(const Voice& v) {
    PlayedSound& p = played_.emplace_back();
    p.clip = v.clip ? v.clip->name : std::string();
    if (AudioSource* s = v.source.get()) p.source = s->game_object().path();
    p.kind = v.kind;
    p.game_time = v.started_game_time;
    p.real_time = v.started_real_time;
    p.pitch = v.pitch;
    p.volume = v.volume;
    p.position = v.position;
    p.loop = v.loop;
}

void RecordingAudioBackend::voice_stopped(const Voice&) { ++stopped_; }

std::size_t RecordingAudioBackend::count(std::string_view clip) const {
    return std::size_t(std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clip; }));
}

} // namespace engine
