// The slice border a picture carries in its PNG file: read with the pixels and without them,
// and refused with the file named when it is not four numbers or does not fit.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_error.hpp"
#include "engine/ui/picture_file.hpp"
#include "tests/engine/content/content_fixture.hpp"

using namespace engine;

namespace {

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    put32(out, std::uint32_t(data.size()));
    out += type + data;
    put32(out, crc32(type + data));
    return out;
}

// A w x h RGBA picture, every pixel opaque red, with tEXt chunks (keyword, text) before its
// pixels; the pixels in one stored (uncompressed) deflate block.
std::string png(int w, int h, const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string rows;
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);
        for (int x = 0; x < w; ++x) rows += std::string("\xff\x00\x00\xff", 4);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : rows) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::string z = "\x78\x01\x01";
    z.push_back(char(rows.size() & 0xff));
    z.push_back(char(rows.size() >> 8));
    z.push_back(char(~rows.size() & 0xff));
    z.push_back(char((~rows.size() >> 8) & 0xff));
    z += rows;
    put32(z, (b << 16) | a);
    std::string header;
    put32(header, std::uint32_t(w));
    put32(header, std::uint32_t(h));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header);
    for (const auto& [keyword, text] : texts) out += chunk("tEXt", keyword + std::string(1, '\0') + text);
    return out + chunk("IDAT", z) + chunk("IEND", "");
}

TEST(PictureBorder, ReadFromTheFileWithAndWithoutPixels) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> texts;
        std::optional<SpriteBorder> border; // none: refused with `problem`
        const char* problem = "";
    };
    const std::string shape = " is not four whole numbers left,bottom,right,top";
    // The picture is 8 x 6.
    const Case cases[] = {
        {"absent", {}, SpriteBorder{}},
        {"another keyword only", {{"Comment", "4,3,2,1"}}, SpriteBorder{}},
        {"given", {{"Comment", "drawn by us"}, {"border", "4,1,2,3"}}, SpriteBorder{4, 1, 2, 3}},
        {"filling the picture", {{"border", "4,3,4,3"}}, SpriteBorder{4, 3, 4, 3}},
        {"three numbers", {{"border", "4,1,2"}}, std::nullopt, "\"4,1,2\""},
        {"five numbers", {{"border", "1,1,1,1,1"}}, std::nullopt, "\"1,1,1,1,1\""},
        {"words", {{"border", "left,0,0,0"}}, std::nullopt, "\"left,0,0,0\""},
        {"negative", {{"border", "-1,0,0,0"}}, std::nullopt, "\"-1,0,0,0\""},
        {"spaces", {{"border", "1, 1, 1, 1"}}, std::nullopt, "\"1, 1, 1, 1\""},
        {"empty", {{"border", ""}}, std::nullopt, "\"\""},
        {"wider than the picture", {{"border", "5,0,4,0"}}, std::nullopt, "\"5,0,4,0\" does not fit the picture (8 x 6 pixels)"},
        {"taller than the picture", {{"border", "0,4,0,3"}}, std::nullopt, "\"0,4,0,3\" does not fit the picture (8 x 6 pixels)"},
        {"past the largest number", {{"border", "2147483647,0,2147483647,0"}}, std::nullopt,
         "\"2147483647,0,2147483647,0\" does not fit the picture (8 x 6 pixels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir;
        const auto file = dir.write("resources/ui/panel.png", png(8, 6, c.texts));
        for (bool pixels : {false, true}) {
            SCOPED_TRACE(pixels ? "with pixels" : "size only");
            Resources res(dir.path() / "resources");
            res.set_keep_pixels(pixels);
            if (c.border) {
                std::shared_ptr<const Sprite> s = res.require<Sprite>("ui/panel");
                EXPECT_EQ(s->width, 8);
                EXPECT_EQ(s->height, 6);
                EXPECT_EQ(s->border, *c.border);
                EXPECT_EQ(s->rgba.size(), pixels ? 8u * 6u * 4u : 0u);
                continue;
            }
            std::string problem = "loaded";
            try {
                res.require<Sprite>("ui/panel");
            } catch (const ContentError& e) {
                problem = e.problem().text();
            }
            std::string want = file.string() + ": picture 'ui/panel': border " + c.problem;
            if (std::string(c.problem).find("does not fit") == std::string::npos) want += shape;
            EXPECT_EQ(problem, want);
        }
    }
}

// Every picture is decoded, also when its pixels are not kept (headless runs, the content
// check), and what would have the decoder reserve gigabytes or read from nothing is refused
// before it starts, naming the file.
TEST(PictureFile, BrokenAndOversizedFilesAreRefusedWithAndWithoutPixels) {
    const std::string good = png(8, 6, {}); // IHDR at byte 8, its 209-byte IDAT at 33, IEND at 254
    auto with = [&](std::size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    auto be32 = [](std::uint32_t v) {
        std::string out;
        put32(out, v);
        return out;
    };
    struct Case {
        const char* what;
        std::string file;
        std::string problem;
    };
    const Case cases[] = {
        {"cut inside its pixels", good.substr(0, 150), "chunk 'IDAT' at byte 33 claims 209 bytes, but only 105 follow (truncated?)"},
        {"cut inside its IDAT's checksum", good.substr(0, 252),
         "chunk 'IDAT' at byte 33 claims 209 bytes, but only 207 follow (truncated?)"},
        {"cut before IEND", good.substr(0, 254), "the file ends before its IEND chunk (truncated?)"},
        {"an IDAT claiming 1.6 GB", with(33, be32(1600000000)),
         "chunk 'IDAT' at byte 33 claims 1600000000 bytes, but only 221 follow (truncated?)"},
        {"an empty IDAT", std::string(good).insert(33, chunk("IDAT", "")), "chunk 'IDAT' at byte 33 is empty"},
        {"no IDAT", good.substr(0, 33) + chunk("IEND", ""), "it has no IDAT chunk (no pixels)"},
        {"100000 x 100000 pixels", with(16, be32(100000) + be32(100000)),
         "100000 x 100000 pixels is more than a picture may have (16777216)"},
        {"pixels that do not inflate", with(46, "\x12"), "not a PNG stb_image can read (zlib corrupt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::TempDir dir;
        const auto file = dir.write("resources/ui/panel.png", c.file);
        for (bool pixels : {false, true}) {
            SCOPED_TRACE(pixels ? "with pixels" : "size only");
            Resources res(dir.path() / "resources");
            res.set_keep_pixels(pixels);
            std::string problem = "loaded";
            try {
                res.require<Sprite>("ui/panel");
            } catch (const ContentError& e) {
                problem = e.problem().text();
            }
            EXPECT_EQ(problem, file.string() + ": picture 'ui/panel': " + c.problem);
        }
    }
}

// The chunk walk stops at a chunk that claims more bytes than the file has, and finds nothing
// in what is not a PNG.
TEST(PictureBorder, TextSearchSurvivesBrokenFiles) {
    std::string file = png(2, 2, {{"border", "1,1,1,1"}});
    std::string text;
    const auto find = [&](const std::string& bytes) {
        return find_png_text(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "border", text);
    };
    ASSERT_TRUE(find(file));
    EXPECT_EQ(text, "1,1,1,1");
    std::string long_claim = file;
    long_claim[33] = '\x7f'; // the tEXt chunk's length, first byte: far past the end
    EXPECT_FALSE(find(long_claim));
    EXPECT_FALSE(find(file.substr(0, 40)));
    EXPECT_FALSE(find("not a png at all"));
    EXPECT_FALSE(find(""));
}

} // namespace
