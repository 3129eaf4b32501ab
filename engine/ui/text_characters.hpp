#pragma once
// The characters a text on the canvas may hold: the glyphs the window's text atlas bakes for
// every font size. Printable ASCII, Latin-1 and a few marks the pages use (the check mark,
// dashes, quotes, arrows, stars). A line break is layout, not a glyph, and is allowed too.
// The content check refuses a text with anything else, so nothing the game shows draws as '?'.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// Every glyph, in rising code-point order.
std::span<const char32_t> text_characters() noexcept;
// The glyph's place in text_characters(), or -1.
int text_character_index(char32_t c) noexcept;

// The first character of UTF-8 `text` that no glyph covers (a malformed byte counts as U+FFFD),
// with its byte offset; none when every character draws.
struct UncoveredCharacter {
    char32_t character = 0;
    std::size_t offset = 0;
};
std::optional<UncoveredCharacter> first_uncovered_character(std::string_view text) noexcept;

} // namespace engine
