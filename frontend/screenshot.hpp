#pragma once
// The frame just drawn (before it is presented) as a PNG file.

#include <filesystem>

namespace frontend {

// Throws std::runtime_error when the file cannot be written.
void save_screenshot(const std::filesystem::path& file, int width, int height);

} // namespace frontend
