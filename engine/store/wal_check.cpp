#include "engine/store/wal_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace engine::store_detail {

namespace {

// The write-ahead log format of SQLite 3.7.0 and later: a 32-byte header, then frames of a
// 24-byte header and one page each. Header fields are big-endian.
constexpr std::uint32_t wal_magic = 0x377f0682; // the low bit says which word order checksums use
constexpr std::uint32_t wal_version = 3007000;
constexpr std::size_t wal_header_size = 32;
constexpr std::size_t frame_header_size = 24;

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
std::uint32_t little_endian(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
}

// SQLite's running checksum over 32-bit words taken in pairs.
struct Checksum {
    bool big_endian_words = false;
    std::uint32_t s1 = 0, s2 = 0;

    void add(const unsigned char* bytes, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t x0 = big_endian_words ? big_endian(bytes + i) : little_endian(bytes + i);
            const std::uint32_t x1 = big_endian_words ? big_endian(bytes + i + 4) : little_endian(bytes + i + 4);
            s1 += x0 + s2;
            s2 += x1 + s1;
        }
    }
    bool matches(const unsigned char* stored) const { return big_endian(stored) == s1 && big_endian(stored + 4) == s2; }
};

// A log's header is sound when its magic, version, page size and checksum are; `sum` is then
// where its frames' checksums go on from.
bool read_header(const std::array<unsigned char, wal_header_size>& header, Checksum& sum, std::uint32_t& page_size) {
    const std::uint32_t magic = big_endian(header.data());
    page_size = big_endian(header.data() + 8);
    sum = Checksum{(magic & 1) != 0};
    sum.add(header.data(), 24);
    return (magic & ~1u) == wal_magic && big_endian(header.data() + 4) == wal_version && page_size >= 512 &&
           page_size <= 65536 && (page_size & (page_size - 1)) == 0 && sum.matches(header.data() + 24);
}

// A frame whose header was wiped no longer says whether it ended a save; the next frame's
// checksum still depends on what the header held. The checksum only adds, so it is affine in
// the two header words: three runs give its slope, and one 2x2 solve (mod 2^32; the matrix is
// built of steps of determinant 1) gives the words back. nullopt when that does not work out.
std::optional<bool> wiped_frame_ended_a_save(const Checksum& before, const unsigned char* wiped_page,
                                             const unsigned char* next_frame, std::uint32_t page_size) {
    const auto run = [&](std::uint32_t w0, std::uint32_t w1) {
        Checksum sum = before;
        // Words as the checksum reads them, whatever their byte order in the file.
        const std::uint32_t words[2] = {w0, w1};
        sum.s1 += words[0] + sum.s2;
        sum.s2 += words[1] + sum.s1;
        sum.add(wiped_page, page_size);
        sum.add(next_frame, 8);
        sum.add(next_frame + frame_header_size, page_size);
        return std::array<std::uint32_t, 2>{sum.s1, sum.s2};
    };
    const auto base = run(0, 0), first = run(1, 0), second = run(0, 1);
    const std::uint32_t a1 = first[0] - base[0], a2 = first[1] - base[1];
    const std::uint32_t b1 = second[0] - base[0], b2 = second[1] - base[1];
    const std::uint32_t r1 = big_endian(next_frame + 16) - base[0], r2 = big_endian(next_frame + 20) - base[1];
    const std::uint32_t det = a1 * b2 - a2 * b1;
    if ((det & 1) == 0) return std::nullopt;
    std::uint32_t inverse = det; // Newton's steps double the correct low bits each time
    for (int i = 0; i < 5; ++i) inverse *= 2 - det * inverse;
    const std::uint32_t page = inverse * (b2 * r1 - b1 * r2);
    const std::uint32_t pages_after_commit = inverse * (a1 * r2 - a2 * r1);
    if (page == 0) return std::nullopt;
    return pages_after_commit != 0;
}

} // namespace

WalCheck check_wal(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    std::array<unsigned char, wal_header_size> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return {};

    std::uint32_t page_size = 0;
    Checksum sum;
    const bool header_sound = read_header(header, sum, page_size);
    if (!header_sound) {
        // An all-zero header, or one with nothing after it, is a log that never held a save.
        const bool blank = std::all_of(header.begin(), header.end(), [](unsigned char b) { return b == 0; });
        return {!blank && in.peek() != std::ifstream::traits_type::eof(), 0};
    }

    // Frames belong to this round of the log when they carry its salts; after a checkpoint
    // the log is written again from the start, and frames of older rounds beyond the new end
    // are rightly ignored. A round is written in order, so a frame of it that SQLite rejects
    // with more frames of the round after it is damage, not a write cut short.
    std::vector<unsigned char> frame(frame_header_size + page_size);
    bool valid_so_far = true;
    bool damage_seen = false;
    int commits_after_damage = 0;
    bool round_goes_on_after_damage = false;
    std::optional<std::pair<Checksum, std::vector<unsigned char>>> wiped; // the frame just before, if wiped
    while (in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()))) {
        const bool ours = std::memcmp(frame.data() + 8, header.data() + 16, 8) == 0;
        const bool commit = big_endian(frame.data() + 4) != 0;
        if (wiped && ours) {
            const std::optional<bool> ended =
                wiped_frame_ended_a_save(wiped->first, wiped->second.data(), frame.data(), page_size);
            commits_after_damage += ended.value_or(false) ? 1 : 0;
        }
        wiped.reset();
        if (valid_so_far) {
            if (std::all_of(frame.begin(), frame.begin() + frame_header_size, [](unsigned char b) { return b == 0; }))
                wiped.emplace(sum, std::vector<unsigned char>(frame.begin() + frame_header_size, frame.end()));
            if (ours) {
                sum.add(frame.data(), 8);
                sum.add(frame.data() + frame_header_size, page_size);
            }
            if (ours && big_endian(frame.data()) != 0 && sum.matches(frame.data() + 16)) continue;
            valid_so_far = false;
            if (!ours) continue; // the end of this round, or a frame whose salts were hit
            damage_seen = true;
            commits_after_damage += commit ? 1 : 0;
            continue;
        }
        if (!ours) continue;
        if (!damage_seen) damage_seen = true; // a frame of this round after one that did not look ours
        round_goes_on_after_damage = true;
        commits_after_damage += commit ? 1 : 0;
    }
    if (!damage_seen || !round_goes_on_after_damage || commits_after_damage == 0) return {};
    return {true, commits_after_damage};
}

bool apply_wal(const std::filesystem::path& wal, std::string& image) {
    std::error_code ec;
    if (!std::filesystem::exists(wal, ec)) return !ec;
    std::ifstream in(wal, std::ios::binary);
    if (!in) return false;
    std::array<unsigned char, wal_header_size> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return true; // never held a save

    std::uint32_t page_size = 0;
    Checksum sum;
    const bool header_sound = read_header(header, sum, page_size);
    if (!header_sound) return true; // SQLite ignores such a log

    // Pages of a save are written over the image only once its commit frame is read sound.
    std::vector<unsigned char> frame(frame_header_size + page_size);
    std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> unfinished;
    while (in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()))) {
        if (std::memcmp(frame.data() + 8, header.data() + 16, 8) != 0) break;
        sum.add(frame.data(), 8);
        sum.add(frame.data() + frame_header_size, page_size);
        const std::uint32_t page = big_endian(frame.data());
        if (page == 0 || !sum.matches(frame.data() + 16)) break;
        unfinished.emplace_back(page, std::vector<unsigned char>(frame.begin() + frame_header_size, frame.end()));
        const std::uint32_t pages_after_commit = big_endian(frame.data() + 4);
        if (pages_after_commit == 0) continue;
        for (const auto& [number, bytes] : unfinished) {
            const std::size_t at = std::size_t(number - 1) * page_size;
            if (image.size() < at + page_size) image.resize(at + page_size, '\0');
            std::memcpy(image.data() + at, bytes.data(), page_size);
        }
        image.resize(std::size_t(pages_after_commit) * page_size, '\0');
        unfinished.clear();
    }
    return true;
}

std::string wal_damage_text(const WalCheck& check) {
    if (check.lost_saves == 0) return "its write-ahead log is damaged at its start; the saves it held are lost";
    return "its write-ahead log is damaged; the last " + std::to_string(check.lost_saves) +
           (check.lost_saves == 1 ? " save in it is lost" : " saves in it are lost");
}

} // namespace engine::store_detail
