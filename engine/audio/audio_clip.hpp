#pragma once
// A sound: mono or stereo float samples at a sample rate, from a WAV file or made by code.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_kind.hpp"

namespace engine {

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved, -1..1

    double length_seconds() const {
        return channels > 0 && sample_rate > 0 ? double(samples.size()) / (channels * sample_rate) : 0.0;
    }
};

// Reads PCM WAV (8, 16, 24 or 32-bit integer, or 32-bit float). Throws std::runtime_error
// naming the file and what is wrong with it.
std::shared_ptr<AudioClip> load_wav_file(const std::filesystem::path& file);
std::shared_ptr<AudioClip> parse_wav(const std::string& name, const unsigned char* data, std::size_t size);
// Sounds as resources: name.wav, the clip named by its resource name.
std::shared_ptr<const void> read_sound_asset(const AssetFile& file);
inline constexpr AssetKind sound_asset{"sound", ".wav", false, false, &read_sound_asset};

template <>
struct AssetTraits<AudioClip> {
    static constexpr const AssetKind& kind = sound_asset;
    static std::string name_of(const AudioClip& clip) { return clip.name; }
};

// Writes 16-bit PCM, for the sound generators in tools/.
void write_wav_file(const std::filesystem::path& file, const AudioClip& clip);

// Made by code: mono silence, or a sine tone with short fades so it does not click.
std::shared_ptr<AudioClip> make_silence(std::string name, double seconds, int sample_rate = 44100);
std::shared_ptr<AudioClip> make_tone(std::string name, double frequency, double seconds, float volume = 0.5f,
                                     int sample_rate = 44100);

} // namespace engine
