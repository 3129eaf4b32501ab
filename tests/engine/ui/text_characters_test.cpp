// The characters a text may hold: those the text atlas draws, and the first one of a text that
// it does not.

#include <gtest/gtest.h>

#include "engine/ui/text_characters.hpp"

namespace {

TEST(TextCharacters, TheListHoldsLatin1AndThePagesMarksAndNothingElse) {
    const struct {
        char32_t c;
        bool covered;
    } cases[] = {{U' ', true},      {U'A', true},      {U'~', true},      {0xB7, true} /* middle dot */,
                 {0xE9, true},      {0xFF, true},      {0x2713, true} /* check mark */, {0x2014, true},
                 {0x2192, true},    {0x2605, true},    {U'\t', false},    {0x7F, false},
                 {0x9F, false},     {0x20AC, false} /* euro */, {0x1F600, false}, {0x2714, false}};
    for (const auto& c : cases) EXPECT_EQ(engine::text_character_index(c.c) >= 0, c.covered) << unsigned(c.c);
    const auto list = engine::text_characters();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(engine::text_character_index(list[i]), int(i)) << unsigned(list[i]);
        if (i > 0) {
            EXPECT_LT(list[i - 1], list[i]) << "rising";
        }
    }
}

TEST(TextCharacters, TheFirstCharacterNoGlyphCoversIsFoundWithItsOffset) {
    const struct {
        const char* text;
        bool found;
        char32_t c;
        std::size_t offset;
    } cases[] = {
        {"", false, 0, 0},
        {"Level complete \u2713", false, 0, 0},
        {"Mission 1\n\nBring down 2 deer", false, 0, 0}, // a line break is layout
        {"Body shot \u00b7 120 m", false, 0, 0},
        {"x\u20acy\u20ac", true, 0x20AC, 1},
        {"tab\there", true, U'\t', 3},
        {"ok \xff", true, 0xFFFD, 3},        // not UTF-8
        {"cut \xe2\x9c", true, 0xFFFD, 4},   // a character cut short
        {"\xf0\x9f\x98\x80", true, 0x1F600, 0},
    };
    for (const auto& c : cases) {
        const auto bad = engine::first_uncovered_character(c.text);
        ASSERT_EQ(bad.has_value(), c.found) << c.text;
        if (bad) {
            EXPECT_EQ(unsigned(bad->character), unsigned(c.c)) << c.text;
            EXPECT_EQ(bad->offset, c.offset) << c.text;
        }
    }
}

} // namespace
