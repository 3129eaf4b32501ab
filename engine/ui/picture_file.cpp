#include "engine/ui/picture_file.hpp"

#include "engine/content/json_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {
// The largest single buffer decoding may take (a 4096 x 4096 picture of 16-bit channels needs
// about 130 MiB): a small file whose compressed data expands without end fails here instead of
// taking the machine's memory.
constexpr std::size_t max_decode_allocation = std::size_t(256) << 20;
void* bounded_malloc(std::size_t n) { return n <= max_decode_allocation ? std::malloc(n) : nullptr; }
void* bounded_realloc(void* p, std::size_t n) { return n <= max_decode_allocation ? std::realloc(p, n) : nullptr; }
} // namespace

// Static, so another user of stb_image elsewhere in the program cannot clash with us.
#define STB_IMAGE_STATIC
#define STBI_MALLOC(n) bounded_malloc(n)
#define STBI_REALLOC(p, n) bounded_realloc(p, n)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

namespace {

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// "l,b,r,t": four whole numbers, none negative, nothing else.
bool parse_border(std::string_view text, SpriteBorder& out) {
    int* parts[] = {&out.left, &out.bottom, &out.right, &out.top};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec != std::errc() || next == p || *parts[i] < 0) return false;
        p = next;
    }
    return p == end;
}

SpriteBorder read_border(const unsigned char* data, std::size_t size, const std::string& name, int width, int height) {
    SpriteBorder border;
    std::string text;
    if (!find_png_text(data, size, "border", text)) return border;
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    const std::string what = "picture '" + name + "': border \"" + shown + "\"";
    if (!parse_border(text, border))
        throw std::runtime_error(what + " is not four whole numbers left,bottom,right,top");
    // Refused rather than cut down: a border that does not fit is a mistake in the picture.
    if (std::int64_t(border.left) + border.right > width || std::int64_t(border.bottom) + border.top > height)
        throw std::runtime_error(what + " does not fit the picture (" + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels)");
    return border;
}

constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A chunk type as a problem line shows it: four letters, '?' for a byte that is not one.
std::string chunk_name(const unsigned char* p) {
    std::string out = "'";
    for (int i = 0; i < 4; ++i) out += std::isalpha(p[i]) ? char(p[i]) : '?';
    return out + "'";
}

// Walks the chunks before stb_image sees the file. A chunk running past the end (a truncated
// file, or a length claiming more than the file holds) would have it reserve that much first,
// and an empty IDAT has it copy from a null pointer. The picture's size is bounded here too.
void check_png_chunks(const unsigned char* data, std::size_t size, const std::string& what) {
    // Without the signature stb_image reads nothing and says so.
    if (size < 8 || !std::equal(png_signature, png_signature + 8, data)) return;
    bool pixels = false;
    for (std::size_t at = 8;;) {
        if (size - at < 12) throw std::runtime_error(what + "the file ends before its IEND chunk (truncated?)");
        const std::uint32_t length = big_endian(data + at);
        const unsigned char* type = data + at + 4;
        const std::string chunk = "chunk " + chunk_name(type) + " at byte " + std::to_string(at);
        if (length > size - at - 12)
            throw std::runtime_error(what + chunk + " claims " + std::to_string(length) + " bytes, but only " +
                                     std::to_string(size - at - 12) + " follow (truncated?)");
        const std::string_view kind(reinterpret_cast<const char*>(type), 4);
        if (at == 8) {
            if (kind != "IHDR" || length != 13)
                throw std::runtime_error(what + "the first chunk is not a 13-byte IHDR header");
            const std::uint64_t w = big_endian(data + at + 8), h = big_endian(data + at + 12);
            if (w == 0 || h == 0) throw std::runtime_error(what + "the header gives it no pixels");
            if (w * h > max_picture_pixels)
                throw std::runtime_error(what + std::to_string(w) + " x " + std::to_string(h) +
                                         " pixels is more than a picture may have (" +
                                         std::to_string(max_picture_pixels) + ")");
        }
        if (kind == "IDAT") {
            if (length == 0) throw std::runtime_error(what + chunk + " is empty");
            pixels = true;
        }
        if (kind == "IEND") {
            if (!pixels) throw std::runtime_error(what + "it has no IDAT chunk (no pixels)");
            return;
        }
        at += 12 + std::size_t(length);
    }
}

} // namespace

bool find_png_text(const unsigned char* data, std::size_t size, std::string_view keyword, std::string& text) {
    if (size < 8 || !std::equal(png_signature, png_signature + 8, data)) return false;
    // Chunk by chunk: length, type, data, checksum. A chunk running past the end stops the
    // walk; decoding tells what else is wrong with such a file.
    for (std::size_t at = 8; size - at >= 12;) {
        const std::size_t length = big_endian(data + at);
        if (length > size - at - 12) return false;
        const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
        const std::string_view body(reinterpret_cast<const char*>(data + at + 8), length);
        if (type == "IEND") return false;
        if (type == "tEXt") {
            const std::size_t nul = body.find('\0');
            if (nul != std::string_view::npos && body.substr(0, nul) == keyword) {
                text.assign(body.substr(nul + 1));
                return true;
            }
        }
        at += 12 + length;
    }
    return false;
}

std::shared_ptr<Sprite> parse_picture(const unsigned char* data, std::size_t size, const std::string& name,
                                      bool keep_pixels) {
    const std::string what = "picture '" + name + "': ";
    if (size > max_picture_file_bytes) throw std::runtime_error(what + "the file is too large");
    check_png_chunks(data, size, what);
    // Decoded with or without keeping the pixels: a picture that passes a headless run or the
    // content check also shows in the window.
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        const std::string why = stbi_failure_reason();
        if (why == "outofmem")
            throw std::runtime_error(what + "decoding it would take more than " +
                                     std::to_string(max_decode_allocation >> 20) + " MiB at once");
        throw std::runtime_error(what + "not a PNG stb_image can read (" + why + ")");
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    if (keep_pixels) sprite->rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    sprite->width = w;
    sprite->height = h;
    sprite->border = read_border(data, size, name, w, h);
    return sprite;
}

std::shared_ptr<Sprite> load_picture_file(const std::filesystem::path& file, const std::string& name, bool keep_pixels) {
    std::string bytes, why;
    if (!read_content_file(file, bytes, why, max_picture_file_bytes)) throw std::runtime_error(file.string() + ": " + why);
    try {
        return parse_picture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, keep_pixels);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

std::shared_ptr<const void> read_picture_asset(const AssetFile& f) {
    return std::shared_ptr<const Sprite>(load_picture_file(f.file, f.name, f.keep_pixels));
}

} // namespace engine
