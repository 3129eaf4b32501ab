/*
 * Builds the glyph list at compile time and checks UTF-8 text against it. The list has three
 * stretches: ASCII, Latin-1 and the marks. text_character_index finds a place by subtraction in
 * the first two and by binary search in the last, and first_uncovered_character decodes one
 * character at a time until one has no place.
 */
#include "engine/ui/text_characters.hpp"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Keep these in rising order: text_character_index searches them with lower_bound.
constexpr char32_t marks[] = {
    0x2013, 0x2014,                 // en and em dash
    0x2018, 0x2019, 0x201C, 0x201D, // curly quotes
    0x2022, 0x2026,                 // bullet, ellipsis
    0x2190, 0x2191, 0x2192, 0x2193, // arrows
    0x2605, 0x2606,                 // stars, filled and hollow
    0x2713, 0x2717,                 // check mark and cross
};

// 95 and 96 glyphs, so the marks start at index 191.
constexpr std::size_t ascii = 0x7F - 0x20, latin1 = 0x100 - 0xA0;

constexpr auto make_list() {
    std::array<char32_t, ascii + latin1 + std::size(marks)> out{};
    std::size_t n = 0;
    for (char32_t c = 0x20; c < 0x7F; ++c) out[n++] = c;
    for (char32_t c = 0xA0; c < 0x100; ++c) out[n++] = c;
    for (char32_t c : marks) out[n++] = c;
    return out;
}

constexpr auto list = make_list();

// Bytes and code point of the UTF-8 character at text[i]; a malformed one reads as U+FFFD, one byte.
std::pair<std::size_t, char32_t> next(std::string_view text, std::size_t i) noexcept {
    const auto c = static_cast<unsigned char>(text[i]);
    // The leading bits tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray continuation
    // byte such as 0x80 fits no case and gives -1.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + std::size_t(extra) >= text.size()) return {1, 0xFFFD};
    char32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(text[i + std::size_t(k)]);
        if ((n >> 6) != 2) return {1, 0xFFFD};
        cp = (cp << 6) | (n & 0x3Fu);
    }
    return {std::size_t(extra) + 1, cp};
}

} // namespace

std::span<const char32_t> text_characters() noexcept { return list; }

int text_character_index(char32_t c) noexcept {
    if (c >= 0x20 && c < 0x7F) return int(c - 0x20);
    if (c >= 0xA0 && c < 0x100) return int(ascii + (c - 0xA0));
    const auto* end = list.data() + list.size();
    const auto* at = std::lower_bound(list.data() + ascii + latin1, end, c);
    return at != end && *at == c ? int(at - list.data()) : -1;
}

std::optional<UncoveredCharacter> first_uncovered_character(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size();) {
        const auto [len, cp] = next(text, i);
        // U+FFFD is not in the list, so a malformed byte is reported here.
        if (cp != U'\n' && text_character_index(cp) < 0) return UncoveredCharacter{cp, i};
        i += len;
    }
    return std::nullopt;
}

} // namespace engine
