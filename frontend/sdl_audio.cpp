/*
 * Plays the engine's voices through an SDL audio device. The engine's calls go to the mixer, and
 * SDL's audio thread pulls the mixed sound through callback(). Without a device, device_ stays 0
 * and the calls still reach the mixer, but nothing pulls from it.
 */
#include "frontend/sdl_audio.hpp"

#include <algorithm>

#include <SDL.h>

#include "engine/core/log.hpp"

namespace frontend {

namespace {
constexpr int rate = 48000;
}

SdlAudioBackend::SdlAudioBackend() : mixer_(rate) {
    kept_.reserve(64); // a clip first heard in play is kept without allocating
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log::warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 11 ms: a shot is heard with the flash
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    // No changes are allowed, so SDL converts if the hardware differs and the mixer's rate and
    // stereo floats hold.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        engine::log::warning(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL opens devices paused; this starts the callback.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    // The callback no longer runs once this returns, so the mixer and clips can be destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::voice_started(const engine::Voice& v) {
    if (!v.clip) return;
    // Kept before the mixer starts it, and once per clip.
    if (std::find(kept_.begin(), kept_.end(), v.clip) == kept_.end()) kept_.push_back(v.clip);
    mixer_.start(v);
}

void SdlAudioBackend::set_volumes(const engine::DesktopSettings& settings) {
    mixer_.set_volumes(Mixer::percent_gain(settings.master_volume), Mixer::percent_gain(settings.music_volume),
                       Mixer::percent_gain(settings.effects_volume));
}

void SdlAudioBackend::callback(void* self, unsigned char* stream, int bytes) {
    auto* me = static_cast<SdlAudioBackend*>(self);
    // A stereo frame is 8 bytes: 4096 bytes are 512 frames.
    me->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

} // namespace frontend
