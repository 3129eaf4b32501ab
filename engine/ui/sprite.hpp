#pragma once
// A picture: its name, its size in pixels and, where it was decoded, its RGBA pixels
// (headless runs keep only the size).

#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // width * height * 4, or empty
};

} // namespace engine
