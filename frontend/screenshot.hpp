#pragma once
// The frame just drawn (before it is presented) as a PNG file, and pictures read back from
// the GPU written as PNG.

#include <filesystem>
#include <string>
#include <vector>

namespace frontend {

// Throws std::runtime_error when the file cannot be written.
void save_screenshot(const std::filesystem::path& file, int width, int height);
// The frame just drawn as RGBA rows, the top row first.
std::vector<unsigned char> read_pixels(int width, int height);

// Writes `rgba` (rows from the bottom) as a PNG at `file`, through a temporary name beside it,
// making its folder if needed. Returns why it failed, or empty.
std::string write_png_bottom_up(const std::filesystem::path& file, const std::vector<unsigned char>& rgba, int width,
                                int height);

} // namespace frontend
