#pragma once
// A picture: its name, its size in pixels, its slice border and, where it was decoded, its RGBA
// pixels (headless runs keep only the size and the border).

#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset_kind.hpp"

namespace engine {

// Strips along the picture's edges, in its pixels, that a sliced image keeps unstretched: the
// corners stay as drawn, the edges stretch along their length only, the centre both ways.
// In the order designers give them: left, bottom, right, top.
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const noexcept { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // width * height * 4, or empty
    SpriteBorder border;
};

// Pictures as resources: name.png (picture_file.hpp), decoded in full and kept as pixels
// only when Resources is asked to keep them.
std::shared_ptr<const void> read_picture_asset(const AssetFile& file);
inline constexpr AssetKind picture_asset{"picture", ".png", false, true, &read_picture_asset};

template <>
struct AssetTraits<Sprite> {
    static constexpr const AssetKind& kind = picture_asset;
    static std::string name_of(const Sprite& s) { return s.name; }
};

} // namespace engine
