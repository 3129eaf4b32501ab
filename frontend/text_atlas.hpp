#pragma once
// Glyphs of one font baked into a texture, one atlas per pixel size, made on first use.
// Covers the characters of engine/ui/text_characters.hpp (printable Latin-1 and a few marks,
// the check mark among them); any other character draws as '?'.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace frontend {

struct GlyphQuad {
    glm::vec2 min, max;       // pixels relative to the pen, y up
    glm::vec2 uv_min, uv_max; // uv_min at the top left of the glyph
};

class TextAtlas {
public:

    struct Size {
        unsigned texture = 0;
        int width = 0, height = 0;
        float ascent = 0, descent = 0, line_height = 0; // pixels; descent is negative
        std::vector<unsigned char> packed;              // stbtt_packedchar per glyph of the list
    };

    // An empty font (no file) draws nothing; `ok()` tells.
    explicit TextAtlas(const std::string& font_file);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    bool ok() const noexcept { return !font_.empty(); }
    const Size& size(int pixel_size);
    // Advances the pen; returns false for glyphs with nothing to draw (spaces).
    bool glyph(const Size& s, unsigned codepoint, glm::vec2& pen, GlyphQuad& out) const;
    float advance(const Size& s, unsigned codepoint) const;

private:
    std::vector<unsigned char> font_;
    std::map<int, std::unique_ptr<Size>> sizes_;
};

// Code points of UTF-8 text; malformed bytes become '?'.
std::vector<unsigned> decode_utf8(const std::string& text);
// The same into a buffer that is reused frame after frame (its capacity stays).
void decode_utf8(const std::string& text, std::vector<unsigned>& out);

} // namespace frontend
