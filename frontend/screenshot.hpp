#pragma once
// The frame just drawn (before it is presented) as a PNG file.

#include <filesystem>
#include <vector>

namespace frontend {

// Throws std::runtime_error when the file cannot be written.
void save_screenshot(const std::filesystem::path& file, int width, int height);
// The frame just drawn as RGBA rows, the top row first.
std::vector<unsigned char> read_pixels(int width, int height);

} // namespace frontend
