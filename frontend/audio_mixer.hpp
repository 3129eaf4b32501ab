#pragma once
// The sound mixer: the voices the engine starts, mixed into interleaved stereo floats at the
// output rate, with each positioned voice's own roll-off with distance and a stereo pan, the
// pitch as a change of playback rate, and the global pause freezing every voice where it is.
// A limiter on the sum keeps every sample within `ceiling`: voices that add up past it are
// turned down at once and come back over `release` seconds, so a shot never clips.
// The player's volumes scale every voice: master times music for a music voice, master times
// effects for the rest; a change glides over one mix block instead of stepping.
//
// Two threads meet here. The game's thread sends what changes (voice started, changed,
// stopped, pause, listener) through a fixed ring of commands and never waits; the audio
// thread takes them at the start of each mix. A full ring drops the command rather than block
// the frame. The clips a voice plays must outlive it: the caller keeps them.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/rolloff.hpp"

namespace engine {
struct AudioClip;
struct Voice;
} // namespace engine

namespace frontend {

class Mixer {
public:
    static constexpr std::size_t max_voices = 64;
    static constexpr std::size_t ring_size = 1024;
    static constexpr float ceiling = 0.891f;   // −1 dBFS, the loudest sample the limiter lets out
    static constexpr float release = 0.08f;    // seconds for the limiter to let go

    explicit Mixer(int output_rate = 48000);

    // --- the game's thread ---
    void start(const engine::Voice& v);
    void change(const engine::Voice& v);
    void stop(std::uint32_t id);
    void set_paused(bool paused);
    // Where the listener stands and which way its right is (for the pan).
    void set_listener(const glm::vec3& position, const glm::vec3& right);
    // The player's volumes as gains, each clamped to 0..1.
    void set_volumes(float master, float music, float effects);
    // The gain a volume slider's percentage (0..100) stands for: its square, so the slider
    // moves through loudness evenly (50 % is about −12 dB), 0 silent and 100 unchanged.
    static float percent_gain(int percent) noexcept;
    std::uint64_t dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

    // --- the audio thread ---
    // Fills `frames` stereo frames (2 × frames floats).
    void mix(float* out, int frames);
    int output_rate() const noexcept { return rate_; }
    // Voices playing after the last mix (the audio thread's view, read from any thread).
    int playing() const noexcept;
    // The limiter's gain after the last mix: 1 when it lets everything through.
    float limiter_gain() const noexcept { return limiter_; }
    // Frames mixed since the start (read from any thread).
    std::uint64_t mixed() const noexcept { return mixed_.load(std::memory_order_acquire); }

    // Left and right gain of a sound at `position` for a listener at `listener` facing with
    // `right`, with `blend` between plain (0) and fully positioned (1), fading by `rolloff`.
    static glm::vec2 gains(const glm::vec3& position, float blend, const glm::vec3& listener, const glm::vec3& right,
                           const engine::Rolloff& rolloff = {});

private:
    enum class Op : std::uint8_t { start, change, stop, pause, listener, volumes };
    struct Command {
        Op op = Op::stop;
        std::uint32_t id = 0;
        const engine::AudioClip* clip = nullptr;
        float volume = 1, pitch = 1, blend = 0;
        bool loop = false, flag = false, music = false;
        glm::vec3 position{0.f}, right{1, 0, 0};
        float master = 1, music_gain = 1, effects_gain = 1;
        engine::Rolloff rolloff;
        double cursor = 0;
    };
    struct Playing {
        std::uint32_t id = 0; // 0: free
        const engine::AudioClip* clip = nullptr;
        double frame = 0; // position in the clip's frames
        float volume = 1, pitch = 1, blend = 0;
        bool loop = false, music = false;
        glm::vec3 position{0.f};
        engine::Rolloff rolloff;
    };

    void push(const Command& c);
    void limit(float* out, int frames);
    void count(int frames);
    void apply(const Command& c);
    Playing* find(std::uint32_t id);

    int rate_;
    std::array<Command, ring_size> ring_{};
    std::atomic<std::size_t> head_{0}, tail_{0}; // written by the game, by the audio thread
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> mixed_{0};
    std::atomic<int> playing_{0}; // the audio thread's count, for the game's thread to read
    std::array<Playing, max_voices> voices_{};
    bool paused_ = false;
    glm::vec3 listener_{0.f}, right_{1, 0, 0};
    float limiter_ = 1.f;
    // The volumes asked for and the ones the last block ended on, master folded into each.
    float music_ = 1.f, effects_ = 1.f, heard_music_ = 1.f, heard_effects_ = 1.f;
};

} // namespace frontend
