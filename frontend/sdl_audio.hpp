#pragma once
// The engine's sounds on the computer's speakers: an SDL audio device whose callback runs the
// mixer. The engine tells this backend what starts, changes and stops; nothing here waits on
// the audio thread.

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/store/desktop_settings.hpp"
#include "frontend/audio_mixer.hpp"

namespace frontend {

class SdlAudioBackend final : public engine::AudioBackend {
public:
    // Opens the default output device; `open()` tells whether one was there.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool open() const noexcept { return device_ != 0; }

    void voice_started(const engine::Voice& v) override;
    void voice_stopped(const engine::Voice& v) override { mixer_.stop(v.id); }
    void voice_changed(const engine::Voice& v) override { mixer_.change(v); }
    void paused_changed(bool paused) override { mixer_.set_paused(paused); }

    void set_listener(const glm::vec3& position, const glm::vec3& right) { mixer_.set_listener(position, right); }
    // The player's master, music and effects volumes; call it again whenever they change.
    void set_volumes(const engine::DesktopSettings& settings);

    const Mixer& mixer() const noexcept { return mixer_; }

private:
    static void callback(void* self, unsigned char* stream, int bytes);

    Mixer mixer_;
    unsigned device_ = 0;
    // Clips stay alive here while the audio thread may read them.
    std::vector<std::shared_ptr<const engine::AudioClip>> kept_;
};

} // namespace frontend
