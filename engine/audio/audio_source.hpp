#pragma once
// A sound emitter on an object, and the listener that holds the global pause.
//
// Playback runs on real (unscaled) time, as speakers do: slow motion and a time scale of 0
// do not stretch or stop a sound (lower the pitch for that); the global pause freezes every
// sound where it is. A clip lasts its length divided by the pitch.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    std::string_view type_name() const override { return "AudioSource"; }

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool play_on_awake = true;  // plays `clip` each time it is enabled
    float spatial_blend = 0.f;  // 0 plain, 1 positioned at the object
    // The fade with distance when positioned (see rolloff.hpp); by default 1 / distance from 1 m.
    float min_distance = 1.f;
    float max_distance = 500.f;
    RolloffCurve rolloff_curve = RolloffCurve::inverse;
    // Heard at the player's music volume rather than the effects volume.
    bool music = false;

    Rolloff rolloff() const noexcept { return {min_distance, max_distance, rolloff_curve}; }

    // From the start (again, when it already plays).
    void play();
    void stop(); // the clip and the one-shots
    bool is_playing() const;   // the clip (not the one-shots)
    double time() const;       // seconds into the clip
    // Another clip over whatever plays, at volume × volume_scale; it ends by itself.
    void play_one_shot(std::shared_ptr<const AudioClip> one_shot, float volume_scale = 1.f);

protected:
    void on_enabled() override;
    void on_disabled() override;

private:
    friend class AudioSystem;
    void start(SoundKind kind);
    void check_curve();
    AudioSystem& system() const;
    std::uint32_t voice_ = 0;
    bool told_curve_ = false; // an unknown roll-off curve is reported once
};

class AudioListener : public Component {
public:
    std::string_view type_name() const override { return "AudioListener"; }
    // The global pause of the current world's audio.
    static void set_paused(bool paused);
    static bool paused();
};

} // namespace engine
