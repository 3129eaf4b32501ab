#pragma once
// Where sounds go. The engine keeps the playing voices (what, where, how far along); a backend
// hears about each voice that starts, changes or stops. The window's mixer is one backend; the
// default one records what played, for tests and headless runs.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/rolloff.hpp"
#include "engine/core/object.hpp"

namespace engine {

class AudioSource;

enum class SoundKind : std::uint8_t { source, one_shot, at_point };

std::string_view sound_kind_name(SoundKind kind);

struct Voice {
    std::uint32_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    Ref<AudioSource> source; // the source it plays on
    SoundKind kind = SoundKind::source;
    float volume = 1.f;      // the source's volume, times the one-shot scale
    float volume_scale = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool music = false;        // the music volume applies, else the effects volume
    float spatial_blend = 0.f; // 0 everywhere alike, 1 from `position`
    glm::vec3 position{0.f};
    Rolloff rolloff;           // how it fades with distance when positioned
    double cursor = 0;         // seconds into the clip
    double started_game_time = 0, started_real_time = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void voice_started(const Voice& v) = 0;
    virtual void voice_stopped(const Voice& v) = 0; // ended, stopped or its source went away
    virtual void voice_changed(const Voice&) {}     // volume, pitch or position while playing
    virtual void paused_changed(bool) {}            // the global pause
};

// One line of what played.
struct PlayedSound {
    std::string clip;   // the clip's name
    std::string source; // the path of the object that played it
    SoundKind kind = SoundKind::source;
    double game_time = 0, real_time = 0;
    float pitch = 1.f, volume = 1.f;
    glm::vec3 position{0.f};
    float spatial_blend = 0.f;
    Rolloff rolloff;
    bool loop = false;
};

// Keeps the last `history` sounds and how often each clip played since the last clear, in
// storage made up front: a run of any length records in bounded memory, and a sound whose clip
// played before allocates nothing (names and paths up to `name_room` characters).
class RecordingAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t history = 64;
    static constexpr std::size_t name_room = 96;
    static constexpr std::size_t clip_room = 64; // clips counted before the list grows

    RecordingAudioBackend();
    void voice_started(const Voice& v) override;
    void voice_stopped(const Voice& v) override;
    void paused_changed(bool paused) override { paused_ = paused; }

    std::size_t played_count() const noexcept { return played_; }        // every sound since the last clear
    std::size_t kept() const noexcept { return std::min(played_, history); }
    const PlayedSound& recent(std::size_t i) const;                        // 0 the oldest kept; throws past kept()
    const PlayedSound* last() const noexcept { return played_ ? &ring_[(played_ - 1) % history] : nullptr; }
    std::size_t count(std::string_view clip) const;
    std::size_t stopped() const noexcept { return stopped_; }
    bool paused() const noexcept { return paused_; }
    void clear() noexcept {
        played_ = 0;
        stopped_ = 0;
        for (std::size_t i = 0; i < clips_; ++i) counts_[i].times = 0;
    }

private:
    struct ClipCount {
        std::string clip;
        std::size_t times = 0;
    };
    std::vector<PlayedSound> ring_; // `history` slots, the next at played_ % history
    std::vector<ClipCount> counts_; // the first clips_ in use, the rest room for names to come
    std::size_t clips_ = 0;
    std::size_t played_ = 0;
    std::size_t stopped_ = 0;
    bool paused_ = false;
};

} // namespace engine
