/*
 * Reads the back buffer through OpenGL and writes RGBA pixels as PNG files with stb_image_write,
 * whose implementation is compiled in here. Both ways turn the rows over, as GL counts them from
 * the bottom. save_screenshot() reads the frame itself, keeps its alpha and throws on failure;
 * write_png_bottom_up() takes pixels already read, makes them opaque and returns an error text.
 */
#include "frontend/screenshot.hpp"

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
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

namespace fs = std::filesystem;

std::vector<unsigned char> read_pixels(int width, int height) {
    const std::size_t row = std::size_t(width) * 4;
    std::vector<unsigned char> pixels(row * std::size_t(height)), flipped(pixels.size());
    // Rows are packed without padding, as the buffer's size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the frame until it is presented, so read before the swap, with the GL
    // context current.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom, PNG's at the top.
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + std::size_t(y) * row, pixels.data() + std::size_t(height - 1 - y) * row, row);
    return flipped;
}

void save_screenshot(const fs::path& file, int width, int height) {
    const std::size_t row = std::size_t(width) * 4;
    const std::vector<unsigned char> flipped = read_pixels(width, height);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), int(row)))
        throw std::runtime_error("cannot write the screenshot " + file.string());
}

std::string write_png_bottom_up(const fs::path& file, const std::vector<unsigned char>& rgba, int width, int height) {
    // The size must match exactly, or the row copies below would read past the end.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return "no pixels to write";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
    const std::size_t row = std::size_t(width) * 4;
    std::vector<unsigned char> flipped(rgba.size());
    // With a height of 3, row 0 takes source row 2 and row 2 takes source row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + std::size_t(y) * row, rgba.data() + std::size_t(height - 1 - y) * row, row);
    // Opaque: what the frame showed, whatever alpha the passes left behind.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // Written beside the target and then renamed, so a failed write leaves an earlier file at that
    // name untouched.
    fs::path partial = file;
    partial += ".partial";
    if (!stbi_write_png(partial.c_str(), width, height, 4, flipped.data(), int(row))) {
        fs::remove(partial, ec);
        return "cannot write " + partial.string();
    }
    fs::rename(partial, file, ec);
    if (ec) {
        fs::remove(partial, ec);
        return "cannot rename " + partial.string() + ": " + ec.message();
    }
    return {};
}

} // namespace frontend
