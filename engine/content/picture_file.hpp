#pragma once
// Pictures from PNG files (stb_image).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/ui/sprite.hpp"

namespace engine {

// Throws std::runtime_error naming the file and what is wrong with it. Without pixels only
// the header is read, for the size.
std::shared_ptr<Sprite> load_picture_file(const std::filesystem::path& file, const std::string& name, bool keep_pixels);
std::shared_ptr<Sprite> parse_picture(const unsigned char* data, std::size_t size, const std::string& name, bool keep_pixels);

} // namespace engine
