// The types of the ground below: an object's placement and its companion link.

#include "engine/content/type_registry.hpp"
#include "engine/core/companion.hpp"
#include "engine/core/rect_transform.hpp"

namespace engine {

// Tells the registry which members of the placement types and the companion link can be reached by
// name.
void register_object_types(TypeRegistry& reg) {
    // Bound as getter and setter pairs, so a write runs the setter instead of changing a member
    // directly.
    reg.add<Transform>("Transform")
        .property("local_position", &Transform::local_position, &Transform::set_local_position)
        .property("local_euler_angles", &Transform::local_euler_angles, &Transform::set_local_euler_angles)
        .property("local_scale", &Transform::local_scale, &Transform::set_local_scale);
    // Naming Transform as the base spares repeating its three properties; the plain fields are
    // bound by member pointer, with no setter.
    reg.add<RectTransform>("RectTransform")
        .base<Transform>()
        .property("anchored_position", &RectTransform::anchored_position, &RectTransform::set_anchored_position)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot);
    reg.add<Companion>("Companion").field("object", &Companion::object);
}

} // namespace engine
