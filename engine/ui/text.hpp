#pragma once
// A text label on the canvas.

#include <string>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

// Where the text sits in its rectangle; the numbers are what scene files store.
enum class TextAnchor { upper_left, upper_center, upper_right, middle_left, middle_center, middle_right,
                        lower_left, lower_center, lower_right };

class Text : public Component {
public:
    std::string_view type_name() const override { return "Text"; }

    const std::string& text() const noexcept { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    int font_size() const noexcept { return font_size_; }
    void set_font_size(int size) noexcept { font_size_ = size < 1 ? 1 : size; }
    const Color& color() const noexcept { return color_; }
    void set_color(const Color& c) noexcept { color_ = c; }
    TextAnchor alignment() const noexcept { return alignment_; }
    void set_alignment(TextAnchor a) noexcept { alignment_ = a; }

    // Scene-file fields.
    std::string text_;
    int font_size_ = 14;
    Color color_ = Color(0.2f, 0.2f, 0.2f, 1.f);
    TextAnchor alignment_ = TextAnchor::upper_left;
    bool raycast_target_ = true; // takes touches (which go on to the control above it)
};

} // namespace engine
