#pragma once
// Pictures from PNG files (stb_image). A picture's slice border travels in the file itself, as
// a tEXt chunk with the keyword "border" and the text "left,bottom,right,top" in pixels; without
// one the border is empty.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/json_text.hpp"
#include "engine/ui/sprite.hpp"

namespace engine {

// What one picture may be: 4096 x 4096 pixels, in a file of at most 64 MiB.
inline constexpr std::uint64_t max_picture_pixels = 4096ull * 4096ull;
inline constexpr std::size_t max_picture_file_bytes = max_content_file_bytes;

// Throws std::runtime_error naming the file and what is wrong with it: a broken or truncated
// file, an empty IDAT chunk, too many pixels, a border that is not four whole numbers or does
// not fit the picture. Every picture is decoded in full; without keep_pixels only its size is
// kept.
std::shared_ptr<Sprite> load_picture_file(const std::filesystem::path& file, const std::string& name, bool keep_pixels);
// The text of the first tEXt chunk with this keyword, or false when there is none.
bool find_png_text(const unsigned char* data, std::size_t size, std::string_view keyword, std::string& text);

std::shared_ptr<Sprite> parse_picture(const unsigned char* data, std::size_t size, const std::string& name, bool keep_pixels);

} // namespace engine
