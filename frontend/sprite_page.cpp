/*
 * Packs small RGBA pictures into one GL texture by shelves: left to right until a row is full,
 * then up by its tallest picture. Each is uploaded as it is placed, which leaves the page bound.
 * Space is regained only all at once.
 */
#include "frontend/sprite_page.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

namespace frontend {

SpritePage::SpritePage() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default filter reads mipmaps; with level 0 alone the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

SpritePage::~SpritePage() { glDeleteTextures(1, &texture_); }

// Only the cursor goes back; old texels stay until overwritten.
void SpritePage::clear() { x_ = y_ = shelf_ = 0; }

std::optional<SpritePage::Place> SpritePage::place(int width, int height, const unsigned char* rgba) {
    if (width < 1 || height < 1 || width > largest || height > largest) return std::nullopt;
    const int w = width + 2, h = height + 2; // with its border
    if (x_ + w > size) {
        // A new shelf above the last.
        y_ += shelf_;
        x_ = 0;
        shelf_ = 0;
    }
    // The cursor may already be on a new shelf; a shorter picture can still fit later.
    if (y_ + h > size) return std::nullopt;
    // The picture with its edge pixels repeated round it.
    std::vector<unsigned char> framed(std::size_t(w) * std::size_t(h) * 4);
    for (int row = 0; row < h; ++row) {
        // For height 4, rows 0 to 5 read 0, 0, 1, 2, 3, 3.
        const int from_row = std::clamp(row - 1, 0, height - 1);
        for (int col = 0; col < w; ++col) {
            const int from_col = std::clamp(col - 1, 0, width - 1);
            std::copy_n(rgba + (std::size_t(from_row) * std::size_t(width) + std::size_t(from_col)) * 4, 4,
                        framed.data() + (std::size_t(row) * std::size_t(w) + std::size_t(col)) * 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_, y_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    // The corners skip the border: 16 texels wide at x_ = 0 gives u from 1/1024 to 17/1024.
    const Place p{texture_, glm::vec2(float(x_ + 1), float(y_ + 1)) / float(size),
                  glm::vec2(float(x_ + 1 + width), float(y_ + 1 + height)) / float(size)};
    x_ += w;
    shelf_ = std::max(shelf_, h);
    return p;
}

} // namespace frontend
