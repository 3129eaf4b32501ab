/*
 * Fills a type registry with the picture resource kind and the user-interface components. A field
 * entry binds a name to a data member, a property entry to a getter and setter, and a handler
 * entry to a method. A member bound as a field misses whatever its setter would do, which is why
 * Toggle and Slider bring their visuals into line in on_created.
 */
#include "engine/ui/ui_types.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine {

// The strings are scene-file names: a C++ member can be renamed freely, but a changed string no
// longer matches the scenes already saved.
void register_ui_types(TypeRegistry& reg) {
    reg.add_asset_kind(picture_asset);
    reg.add<Canvas>("Canvas");
    reg.add<ScopeSignMarker>("ScopeSignMarker");
    reg.add<FireButtonMarker>("FireButtonMarker");
    reg.add<PauseButtonMarker>("PauseButtonMarker");
    reg.add<ZoomSliderMarker>("ZoomSliderMarker");
    reg.add<MapButtonMarker>("MapButtonMarker");
    reg.add<BackButtonMarker>("BackButtonMarker");
    reg.add<PointerFreeMarker>("PointerFreeMarker");
    reg.add<CanvasGroup>("CanvasGroup")
        .property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .field("interactable", &CanvasGroup::interactable_);
    // font_size goes through its setter, which raises anything below 1 to 1, so a stored 0 loads
    // as 1.
    reg.add<Text>("Text")
        .field("text", &Text::text_)
        .property("font_size", &Text::font_size, &Text::set_font_size)
        .field("color", &Text::color_)
        .field("alignment", &Text::alignment_)
        .field("raycast_target", &Text::raycast_target_);
    reg.add<Image>("Image")
        .field("sprite", &Image::sprite_)
        .field("color", &Image::color_)
        .field("type", &Image::type_)
        .field("fill_method", &Image::fill_method_)
        .property("fill_amount", &Image::fill_amount, &Image::set_fill_amount)
        .field("raycast_target", &Image::raycast_target_);
    reg.add<Button>("Button").field("interactable", &Button::interactable_).field("on_click", &Button::on_click);
    // is_on is bound to the member rather than to set_is_on, so filling it in runs no event. The
    // setter is offered separately as a handler.
    reg.add<Toggle>("Toggle")
        .field("interactable", &Toggle::interactable_)
        .field("is_on", &Toggle::is_on_)
        .field("graphic", &Toggle::graphic)
        .field("on_value_changed", &Toggle::on_value_changed)
        .handler("set_is_on", &Toggle::set_is_on);
    // The range before the value: values apply in registration order.
    reg.add<Slider>("Slider")
        .field("interactable", &Slider::interactable_)
        .field("min_value", &Slider::min_value_)
        .field("max_value", &Slider::max_value_)
        .field("whole_numbers", &Slider::whole_numbers_)
        .field("direction", &Slider::direction_)
        .field("value", &Slider::value_)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed)
        .handler("set_value", &Slider::set_value);
}

} // namespace engine
