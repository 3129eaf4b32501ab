/*
 * Converts between WAV bytes and float sample clips, and builds simple clips from arithmetic.
 * Loading runs from the file's bytes through the chunk parser to a clip of interleaved samples;
 * the resource reader takes the same path and then renames the clip. Failures travel as exceptions
 * whose text gains the file path on the way up. Writing goes the other way, always to 16-bit
 * integers, so a clip that is written and read back comes out rounded to that precision.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/content/json_text.hpp"

namespace engine {

namespace {
// Little-endian: 44 AC 00 00 reads as 44100. The top byte is widened to unsigned first, as
// shifting a byte of 0x80 or more by 24 would not fit an int.
std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
} // namespace

std::shared_ptr<AudioClip> parse_wav(const std::string& name, const unsigned char* data, std::size_t size) {
    auto fail = [&](const std::string& why) -> std::runtime_error {
        return std::runtime_error("sound '" + name + "': " + why);
    };
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw fail("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    std::size_t pcm_size = 0;
    std::size_t at = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so a short tail is ignored.
    while (at + 8 <= size) {
        std::uint32_t chunk = u32(data + at + 4);
        const unsigned char* body = data + at + 8;
        // The loop condition keeps this subtraction from wrapping below zero.
        if (chunk > size - at - 8) throw fail("chunk runs past the end of the file");
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (chunk < 16) throw fail("format chunk too short");
            format = u16(body);
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE && chunk >= 26) format = u16(body + 24); // extensible: sub-format
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            pcm = body;
            pcm_size = chunk;
        }
        // Chunks are padded to an even length that their size field leaves out: a 5-byte chunk
        // advances 8 + 5 + 1 = 14.
        at += 8 + chunk + (chunk & 1);
    }
    if (!format) throw fail("no format chunk");
    if (!pcm) throw fail("no data chunk");
    // A rate too large for an int turns negative in the cast above and is refused here.
    if (channels < 1 || channels > 8 || rate <= 0) throw fail("bad channel count or sample rate");
    bool is_float = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !is_float)
        throw fail("unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->sample_rate = rate;
    std::size_t bytes = std::size_t(bits / 8);
    // The encoding check leaves bits at 8 or more, so this never divides by zero. A partial sample
    // at the end is dropped.
    std::size_t n = pcm_size / bytes;
    clip->samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* s = pcm + i * bytes;
        float v;
        if (is_float) {
            std::memcpy(&v, s, 4);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
            v = (int(s[0]) - 128) / 128.f;
        } else if (bits == 16) {
            v = std::int16_t(u16(s)) / 32768.f;
        } else if (bits == 24) {
            // Extends the sign of a 24-bit value by hand: 0xFFFFFF is 16777215, less 16777216
            // gives -1.
            std::int32_t x = s[0] | (s[1] << 8) | (s[2] << 16);
            if (x & 0x800000) x -= 0x1000000;
            v = x / 8388608.f;
        } else {
            v = float(std::int32_t(u32(s)) / 2147483648.0);
        }
        // Float data can hold NaN or infinity, which become silence. Finite values beyond 1 are
        // kept as they are.
        clip->samples[i] = std::isfinite(v) ? v : 0.f;
    }
    return clip;
}

std::shared_ptr<AudioClip> load_wav_file(const std::filesystem::path& file) {
    std::string bytes, why;
    if (!read_content_file(file, bytes, why)) throw std::runtime_error(file.string() + ": " + why);
    try {
        return parse_wav(file.stem().string(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

void write_wav_file(const std::filesystem::path& file, const AudioClip& clip) {
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto put16 = [&](std::uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    std::uint32_t data_bytes = std::uint32_t(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The 36 bytes are "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
    put32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(std::uint16_t(clip.channels));
    put32(std::uint32_t(clip.sample_rate));
    put32(std::uint32_t(clip.sample_rate * clip.channels * 2));
    put16(std::uint16_t(clip.channels * 2));
    put16(16);
    out.write("data", 4);
    put32(data_bytes);
    for (float s : clip.samples) {
        // Clamped before scaling, because 1.5 would become 49151 and wrap to a negative 16-bit
        // value.
        float c = s < -1.f ? -1.f : (s > 1.f ? 1.f : s);
        put16(std::uint16_t(std::int16_t(std::lround(c * 32767.f))));
    }
}

std::shared_ptr<AudioClip> make_silence(std::string name, double seconds, int sample_rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = sample_rate > 0 ? sample_rate : 44100;
    // Adding 0.5 rounds to the nearest sample; a negative duration gives an empty clip.
    clip->samples.assign(std::size_t(std::max(0.0, seconds) * clip->sample_rate + 0.5), 0.f);
    return clip;
}

std::shared_ptr<AudioClip> make_tone(std::string name, double frequency, double seconds, float volume, int sample_rate) {
    auto clip = make_silence(std::move(name), seconds, sample_rate);
    const double rate = clip->sample_rate;
    // The fade lasts 5 ms, 220 samples at 44100, but at most half the clip, so the two fades never
    // overlap. Below two samples it is 0, which the next loop tests before dividing.
    const std::size_t n = clip->samples.size(), fade = std::min<std::size_t>(n / 2, std::size_t(rate * 0.005));
    for (std::size_t i = 0; i < n; ++i) {
        double edge = fade ? std::min({1.0, double(i) / fade, double(n - 1 - i) / fade}) : 1.0;
        clip->samples[i] = float(volume * edge * std::sin(2 * 3.14159265358979 * frequency * double(i) / rate));
    }
    return clip;
}

std::shared_ptr<const void> read_sound_asset(const AssetFile& f) {
    std::shared_ptr<AudioClip> clip = load_wav_file(f.file);
    // The file's stem alone would lose the folder: "ui/coin" would be called "coin".
    clip->name = f.name;
    return std::shared_ptr<const AudioClip>(std::move(clip));
}

} // namespace engine
