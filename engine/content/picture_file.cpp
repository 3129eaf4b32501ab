/*
 * Turns PNG bytes into a Sprite holding its size, its border and, on request, its RGBA pixels.
 * load_picture_file reads the file and hands the bytes to parse_picture, which lets stb_image
 * decode them and then walks the PNG chunks itself for a text named "border". A failure is thrown
 * as std::runtime_error: parse_picture names the picture, and load_picture_file puts the path in
 * front.
 */
#include "engine/content/picture_file.hpp"

#include "engine/content/json_text.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

// Static, so another user of stb_image elsewhere in the program cannot clash with us.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

namespace {

// Needs four readable bytes at p. Shifting gives the same result on any host byte order: 00 00 01
// 02 is 258. Each byte is widened first, so a high top byte is not shifted into the sign of an
// int.
std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// "l,b,r,t": four whole numbers, none negative, nothing else.
bool parse_border(std::string_view text, SpriteBorder& out) {
    // Pointers in the order of the text. Numbers are stored as they are read, so after false `out`
    // may be partly filled.
    int* parts[] = {&out.left, &out.bottom, &out.right, &out.top};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        // from_chars skips no spaces and takes no plus sign, so "1, 2,3,4" fails at the second
        // number, and a number too big for int sets ec. It does accept a minus sign, hence the
        // test for negatives.
        const auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec != std::errc() || next == p || *parts[i] < 0) return false;
        p = next;
    }
    // Text left over is refused: "1,2,3,4,5" stops at the last comma.
    return p == end;
}

SpriteBorder read_border(const unsigned char* data, std::size_t size, const std::string& name, int width, int height) {
    SpriteBorder border;
    std::string text;
    // A picture without the text is no error and keeps the default border.
    if (!find_png_text(data, size, "border", text)) return border;
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    const std::string what = "picture '" + name + "': border \"" + shown + "\"";
    if (!parse_border(text, border))
        throw std::runtime_error(what + " is not four whole numbers left,bottom,right,top");
    // Refused rather than cut down: a border that does not fit is a mistake in the picture.
    if (border.left + border.right > width || border.bottom + border.top > height)
        throw std::runtime_error(what + " does not fit the picture (" + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels)");
    return border;
}

} // namespace

bool find_png_text(const unsigned char* data, std::size_t size, std::string_view keyword, std::string& text) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || !std::equal(signature, signature + 8, data)) return false;
    // Chunk by chunk: length, type, data, checksum. A chunk running past the end stops the
    // walk; decoding tells what else is wrong with such a file.
    for (std::size_t at = 8; size - at >= 12;) {
        const std::size_t length = big_endian(data + at);
        // Compared by subtracting, since adding a huge length could overflow. With size 40 and at
        // 8, up to 20 bytes of data fit.
        if (length > size - at - 12) return false;
        const std::string_view type(reinterpret_cast<const char*>(data + at + 4), 4);
        const std::string_view body(reinterpret_cast<const char*>(data + at + 8), length);
        if (type == "IEND") return false;
        if (type == "tEXt") {
            // The body is the keyword, a zero byte, then the text; the first chunk with the
            // keyword wins.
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
    if (size > std::size_t(INT_MAX)) throw std::runtime_error("picture '" + name + "': the file is too large");
    int w = 0, h = 0, channels = 0;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    if (keep_pixels) {
        // The final 4 asks for RGBA whatever the file holds, so a 2 x 3 picture gives 24 bytes.
        unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
        if (!pixels) throw std::runtime_error("picture '" + name + "': not a PNG stb_image can read (" + stbi_failure_reason() + ")");
        sprite->rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
        stbi_image_free(pixels);
    } else if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        throw std::runtime_error("picture '" + name + "': not a PNG stb_image can read (" + stbi_failure_reason() + ")");
    }
    sprite->width = w;
    sprite->height = h;
    // Comes after decoding because the border is checked against the size.
    sprite->border = read_border(data, size, name, w, h);
    return sprite;
}

std::shared_ptr<Sprite> load_picture_file(const std::filesystem::path& file, const std::string& name, bool keep_pixels) {
    std::string bytes, why;
    if (!read_content_file(file, bytes, why)) throw std::runtime_error(file.string() + ": " + why);
    try {
        return parse_picture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, keep_pixels);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

} // namespace engine
