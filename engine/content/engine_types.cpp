// The engine's own types, as scene files name them.

#include "engine/animation/animation_types.hpp"
#include "engine/audio/audio_types.hpp"
#include "engine/content/type_registry.hpp"
#include "engine/core/companion.hpp"
#include "engine/core/rect_transform.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/render/render_types.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/markers.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine {

// The quoted names are the ones content files use, so renaming one breaks the files that contain
// it. A getter and setter pair makes a property; a pointer to a data member makes a field, which
// is reached without a setter.
void register_engine_types(TypeRegistry& reg) {
    // Transform is the first type added below, so finding it stands for the whole set, including
    // the four register calls at the end.
    if (reg.find<Transform>()) return; // registered already

    reg.add<Transform>("Transform")
        .property("local_position", &Transform::local_position, &Transform::set_local_position)
        .property("local_euler_angles", &Transform::local_euler_angles, &Transform::set_local_euler_angles)
        .property("local_scale", &Transform::local_scale, &Transform::set_local_scale);
    // anchored_position goes through its setter and, being registered first, is applied ahead of
    // the size, anchors and pivot.
    reg.add<RectTransform>("RectTransform")
        .base<Transform>()
        .property("anchored_position", &RectTransform::anchored_position, &RectTransform::set_anchored_position)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot);

    reg.add<Companion>("Companion").field("object", &Companion::object);
    // From here to PointerFreeMarker a type gets its name only; no field, property or handler is
    // added with it.
    reg.add<Canvas>("Canvas");
    reg.add<ScopeSignMarker>("ScopeSignMarker");
    reg.add<FireButtonMarker>("FireButtonMarker");
    reg.add<PauseButtonMarker>("PauseButtonMarker");
    reg.add<ZoomSliderMarker>("ZoomSliderMarker");
    reg.add<MapButtonMarker>("MapButtonMarker");
    reg.add<BackButtonMarker>("BackButtonMarker");
    reg.add<PointerFreeMarker>("PointerFreeMarker");
    // alpha is set through set_alpha, while interactable goes straight to the member.
    reg.add<CanvasGroup>("CanvasGroup")
        .property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .field("interactable", &CanvasGroup::interactable_);
    // Only font_size has a setter here; the other four values are stored in the members directly.
    reg.add<Text>("Text")
        .field("text", &Text::text_)
        .property("font_size", &Text::font_size, &Text::set_font_size)
        .field("color", &Text::color_)
        .field("alignment", &Text::alignment_)
        .field("raycast_target", &Text::raycast_target_);
    // fill_amount is the one value of Image that passes through a setter.
    reg.add<Image>("Image")
        .field("sprite", &Image::sprite_)
        .field("color", &Image::color_)
        .field("type", &Image::type_)
        .field("fill_method", &Image::fill_method_)
        .property("fill_amount", &Image::fill_amount, &Image::set_fill_amount)
        .field("raycast_target", &Image::raycast_target_);
    // on_click is an event, so a file gives it a list of bindings rather than a plain value.
    reg.add<Button>("Button").field("interactable", &Button::interactable_).field("on_click", &Button::on_click);
    // A scene's is_on lands in the member without a call to set_is_on; the handler of that name is
    // there for event bindings, which do call it.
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

    // These add to the same registry; the early return above keeps a second call from reaching
    // them.
    register_physics_types(reg);
    register_render_types(reg);
    register_audio_types(reg);
    register_animation_types(reg);
}

} // namespace engine
