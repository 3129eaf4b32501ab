/*
 * Ties the audio components and the sound resource kind to the names that content files use, so
 * scene data can set a source's fields and call its play and stop handlers.
 */
#include "engine/audio/audio_types.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/content/type_registry.hpp"

namespace engine {

void register_audio_types(TypeRegistry& reg) {
    reg.add_asset_kind(sound_asset);
    // These strings are what content files spell, so renaming one breaks existing files. The
    // "rolloff" name maps to the curve field alone; the distances have their own entries.
    reg.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("spatial_blend", &AudioSource::spatial_blend)
        .field("min_distance", &AudioSource::min_distance)
        .field("max_distance", &AudioSource::max_distance)
        .field("rolloff", &AudioSource::rolloff_curve)
        .field("music", &AudioSource::music)
        .handler("Play", &AudioSource::play)
        .handler("Stop", &AudioSource::stop);
    reg.add<AudioListener>("AudioListener");
}

} // namespace engine
