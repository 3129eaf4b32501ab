#pragma once
// The audio of one world: the voices playing, the global pause, the backend, sounds at a point
// and a seedable generator for random clip choices.
//
//   auto& audio = world.system<engine::AudioSystem>();
//   audio.play_clip_at_point(hit_clip, hit.point, 1.f, std::max(0.5f, float(time_scale)), 3.0);
//   audio.set_paused(true);

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/system.hpp"
#include "engine/core/world.hpp"

namespace engine {

using ClipList = std::vector<std::shared_ptr<const AudioClip>>;

// Every entry equally likely; nullptr for an empty list.
template <class Generator>
std::shared_ptr<const AudioClip> pick_random_clip(const ClipList& clips, Generator& g) {
    if (clips.empty()) return nullptr;
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    return clips[pick(g)];
}

class AudioSystem : public System {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void set_paused(bool paused);
    bool paused() const noexcept { return paused_; }
    // Sounds started while muted play silently (volume 0); the game's sound switch sets it.
    void set_muted(bool muted) noexcept { muted_ = muted; }
    bool muted() const noexcept { return muted_; }

    AudioBackend& backend() noexcept { return *backend_; }
    void set_backend(std::unique_ptr<AudioBackend> backend);
    // The recording backend when that is the one in use.
    RecordingAudioBackend* recorder() noexcept;

    const std::vector<Voice>& voices() const noexcept { return voices_; }

    // A temporary object at `position` that plays `clip` once and is destroyed after
    // `lifetime` seconds of game time; by default when the clip has run (its length over the
    // pitch, turned into game time at the current time scale). It fades with the listener's
    // distance by `rolloff`.
    AudioSource& play_clip_at_point(std::shared_ptr<const AudioClip> clip, const glm::vec3& position,
                                    float volume = 1.f, float pitch = 1.f, double lifetime = -1,
                                    const Rolloff& rolloff = {});

    std::mt19937& random() noexcept { return random_; }
    void seed(std::uint32_t seed) { random_.seed(seed); }
    std::shared_ptr<const AudioClip> random_clip(const ClipList& clips) { return pick_random_clip(clips, random_); }

    // --- engine side ---
    void before_frame() override; // moves every voice on by the real time of the frame
    std::uint32_t start(Voice v);
    void stop(std::uint32_t id);
    void stop_all(const AudioSource& source);
    const Voice* find(std::uint32_t id) const noexcept;

private:
    void end(std::size_t index);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::uint32_t next_id_ = 1;
    bool paused_ = false;
    bool muted_ = false;
    std::mt19937 random_{0x5eedu};
};

// The current world's audio.
inline AudioSystem& audio() { return World::current().system<AudioSystem>(); }

} // namespace engine
