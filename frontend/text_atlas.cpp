/*
 * Turns text into textured quads, one per visible glyph. decode_utf8() yields the code points;
 * size() bakes the engine's whole character list at one pixel height into a coverage texture, and
 * glyph() and advance() look characters up in the records that bake left behind. Both therefore
 * need a Size that came from size(). Baking and destruction make GL calls and need the context
 * current, while measuring and placing glyphs work on memory alone.
 */
#include "frontend/text_atlas.hpp"

#include <fstream>
#include <iterator>

#include "engine/ui/text_characters.hpp"

#include <epoxy/gl.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace frontend {

namespace {

// The glyph's place in the atlas; '?' for a character it lacks.
int slot(unsigned c) {
    const int i = engine::text_character_index(char32_t(c));
    // The index of '?' is returned unchecked, so the engine's list has to keep that character.
    return i >= 0 ? i : engine::text_character_index(U'?');
}

// The byte buffer holds whole stbtt_packedchar records in the order of the engine's character
// list, which is what lets slot() index it.
const stbtt_packedchar* chars(const TextAtlas::Size& s) {
    return reinterpret_cast<const stbtt_packedchar*>(s.packed.data());
}

} // namespace

// A file that cannot be read and data stb rejects both end with font_ empty, so ok() covers either
// case.
TextAtlas::TextAtlas(const std::string& font_file) {
    std::ifstream in(font_file, std::ios::binary);
    if (in) font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!font_.empty() && !stbtt_InitFont(&info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0)))
        font_.clear();
}

TextAtlas::~TextAtlas() {
    for (auto& [px, s] : sizes_) glDeleteTextures(1, &s->texture);
}

const TextAtlas::Size& TextAtlas::size(int pixel_size) {
    // Each Size lives on the heap behind its map entry, so references handed out earlier stay
    // valid when other sizes are added.
    auto& slot = sizes_[pixel_size];
    if (slot) return *slot;
    slot = std::make_unique<Size>();
    Size& s = *slot;
    const auto list = engine::text_characters();
    s.packed.resize(sizeof(stbtt_packedchar) * list.size());
    std::vector<int> codepoints(list.begin(), list.end());
    stbtt_pack_range range{};
    range.font_size = float(pixel_size);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = reinterpret_cast<stbtt_packedchar*>(s.packed.data());
    std::vector<unsigned char> pixels;
    // Grow until every glyph fits.
    for (s.width = 256;; s.width *= 2) {
        // Each try starts over on a cleared square twice as wide as the last: 256, 512 and so on
        // up to 8192.
        s.height = s.width;
        pixels.assign(std::size_t(s.width) * std::size_t(s.height), 0);
        stbtt_pack_context pack;
        bool fits = false;
        // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
        if (stbtt_PackBegin(&pack, pixels.data(), s.width, s.height, 0, 1, nullptr)) {
            fits = stbtt_PackFontRanges(&pack, font_.data(), 0, &range, 1) != 0;
            stbtt_PackEnd(&pack);
        }
        if (fits || s.width >= 8192) break;
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Packing with a positive font_size scales by the same pixel height, so these metrics match
    // the baked glyphs.
    const float scale = stbtt_ScaleForPixelHeight(&info, float(pixel_size));
    s.ascent = float(ascent) * scale;
    s.descent = float(descent) * scale;
    // Descent is negative, so subtracting it adds: 800, -200 and a gap of 100 give 1100 font units
    // before scaling.
    s.line_height = float(ascent - descent + gap) * scale;

    // Made in the middle of a frame: whatever the renderer has batched still belongs to the
    // texture bound before, so that binding comes back after.
    GLint before = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.width, s.height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    const GLint coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Coverage reads as white with that alpha, so glyphs and pictures share one shader.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, GLuint(before));
    return s;
}

bool TextAtlas::glyph(const Size& s, unsigned codepoint, glm::vec2& pen, GlyphQuad& out) const {
    const stbtt_packedchar& b = chars(s)[slot(codepoint)];
    const float x0 = pen.x + b.xoff;
    const float top = pen.y - b.yoff; // stb's offsets grow downwards
    // With the pen at y 100, yoff -12 and a box 14 pixels high, top is 112 and the bottom 98, two
    // below the baseline.
    out.min = {x0, top - float(b.y1 - b.y0)};
    out.max = {x0 + float(b.x1 - b.x0), top};
    out.uv_min = {float(b.x0) / float(s.width), float(b.y0) / float(s.height)};
    out.uv_max = {float(b.x1) / float(s.width), float(b.y1) / float(s.height)};
    // The pen moves before the emptiness test, so a space still takes up its width.
    pen.x += b.xadvance;
    return b.x1 > b.x0 && b.y1 > b.y0;
}

float TextAtlas::advance(const Size& s, unsigned codepoint) const {
    return chars(s)[slot(codepoint)].xadvance;
}

std::vector<unsigned> decode_utf8(const std::string& text) {
    std::vector<unsigned> out;
    decode_utf8(text, out);
    return out;
}

void decode_utf8(const std::string& text, std::vector<unsigned>& out) {
    out.clear();
    // Every byte yields at most one code point, so this one reservation is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one '?'
        // and one byte.
        if (extra < 0 || i + std::size_t(extra) >= text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, then 3 << 6 | 29 gives
        // E9.
        unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((n >> 6) != 2) good = false;
            cp = (cp << 6) | (n & 0x3Fu);
        }
        out.push_back(good ? cp : '?');
        // After a bad sequence only the lead byte is skipped, so C3 41 reads as '?' and then 'A'.
        i += good ? std::size_t(extra) + 1 : 1;
    }
}

} // namespace frontend
