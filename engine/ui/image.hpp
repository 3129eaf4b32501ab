#pragma once
// An image on the canvas: a sprite tinted by a colour, optionally filled only in part
// (progress bars).

#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/sprite.hpp"

namespace engine {

// How the sprite fills the rectangle; the numbers are what scene files store.
enum class ImageType { simple, sliced, tiled, filled };
enum class FillMethod { horizontal, vertical, radial90, radial180, radial360 };

class Image : public Component {
public:
    std::string_view type_name() const override { return "Image"; }

    const Color& color() const noexcept { return color_; }
    void set_color(const Color& c) noexcept { color_ = c; }
    float fill_amount() const noexcept { return fill_amount_; }
    void set_fill_amount(float f) noexcept { fill_amount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
    const std::shared_ptr<const Sprite>& sprite() const noexcept { return sprite_; }
    void set_sprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }

    // Scene-file fields.
    Color color_ = Color::white();
    float fill_amount_ = 1;
    std::shared_ptr<const Sprite> sprite_;
    ImageType type_ = ImageType::simple;             // fill_amount draws only with filled
    FillMethod fill_method_ = FillMethod::horizontal;
    bool raycast_target_ = true; // takes touches (which go on to the control above it)
};

} // namespace engine
