#pragma once
// The canvas's small pictures packed side by side on one RGBA page, each with a border that
// repeats its edge pixels, so filtering at its edge reads as a texture of its own would. A
// run of the canvas then spans many pictures: each texture change costs the software driver
// a copy of its whole sampling state.

#include <optional>

#include <glm/glm.hpp>

namespace frontend {

class SpritePage {
public:
    static constexpr int size = 1024;   // texels per side
    static constexpr int largest = 256; // a picture longer than this on a side keeps its own texture

    // Where a picture lies: its corners (0, 0) and (1, 1) at uv0 and uv1.
    struct Place {
        unsigned texture = 0;
        glm::vec2 uv0{0.f}, uv1{1.f};
        glm::vec2 at(glm::vec2 uv) const { return uv0 + uv * (uv1 - uv0); }
    };

    SpritePage();
    ~SpritePage();
    SpritePage(const SpritePage&) = delete;
    SpritePage& operator=(const SpritePage&) = delete;

    // Copies `rgba` (width × height, rows from the bottom) in; nothing when it is too large or
    // the page is full.
    std::optional<Place> place(int width, int height, const unsigned char* rgba);
    // Makes room again: what was placed no longer holds.
    void clear();
    unsigned texture() const { return texture_; }

private:
    unsigned texture_ = 0;
    int x_ = 0, y_ = 0, shelf_ = 0; // the next free spot, along the current shelf of this height
};

} // namespace frontend
