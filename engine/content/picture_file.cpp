#include "engine/content/picture_file.hpp"

#include "engine/content/scene_spec.hpp"

#include <climits>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

// Static, so another user of stb_image elsewhere in the program cannot clash with us.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Sprite> parse_picture(const unsigned char* data, std::size_t size, const std::string& name,
                                      bool keep_pixels) {
    if (size > std::size_t(INT_MAX)) throw std::runtime_error("picture '" + name + "': the file is too large");
    int w = 0, h = 0, channels = 0;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    if (keep_pixels) {
        unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
        if (!pixels) throw std::runtime_error("picture '" + name + "': not a PNG stb_image can read (" + stbi_failure_reason() + ")");
        sprite->rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
        stbi_image_free(pixels);
    } else if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        throw std::runtime_error("picture '" + name + "': not a PNG stb_image can read (" + stbi_failure_reason() + ")");
    }
    sprite->width = w;
    sprite->height = h;
    return sprite;
}

std::shared_ptr<Sprite> load_picture_file(const std::filesystem::path& file, const std::string& name, bool keep_pixels) {
    std::string bytes, why;
    if (!read_content_file(file, bytes, why)) throw std::runtime_error(file.string() + ": " + why);
    try {
        return parse_picture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, keep_pixels);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

} // namespace engine
