/*
 * Copies the back buffer of the current GL context into memory with its rows turned top first, and
 * can write that copy as an RGBA PNG through stb_image_write.
 */
#include "frontend/screenshot.hpp"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <epoxy/gl.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace frontend {

// Call it before the buffers are swapped, as the back buffer's contents are undefined after that.
std::vector<unsigned char> read_pixels(int width, int height) {
    const std::size_t row = std::size_t(width) * 4;
    std::vector<unsigned char> pixels(row * std::size_t(height)), flipped(pixels.size());
    // Rows come without padding, which the row size above counts on; the setting stays in the
    // context.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom, PNG's at the top.
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + std::size_t(y) * row, pixels.data() + std::size_t(height - 1 - y) * row, row);
    return flipped;
}

void save_screenshot(const std::filesystem::path& file, int width, int height) {
    const std::size_t row = std::size_t(width) * 4;
    const std::vector<unsigned char> flipped = read_pixels(width, height);
    // stb_image_write reports failure as 0.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), int(row)))
        throw std::runtime_error("cannot write the screenshot " + file.string());
}

} // namespace frontend
