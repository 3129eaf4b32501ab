/*
 * Gives the type registry the names of the rendering components, the Material record and the mesh
 * asset kind, and ties each field name to a C++ member through a member pointer. The strings are
 * separate from the members: renaming a member leaves the registered name as it was, while editing
 * a string changes the name the registry is given. A new member stays out of this table until it
 * gets a line of its own.
 */
#include "engine/render/render_types.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect.hpp"
#include "engine/render/environment_look.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/render/markers.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_view.hpp"
#include "engine/render/scenery.hpp"

namespace engine {

void register_render_types(TypeRegistry& reg) {
    reg.add_asset_kind(mesh_asset);
    reg.add<Renderer>("Renderer").field("visible", &Renderer::visible);
    reg.add<Camera>("Camera")
        .field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("depth", &Camera::depth);
    // "_Color" is the one field here named unlike its member, and is the same key that set_color
    // and get_color take for `color`. Colours kept in extra_ have no field.
    reg.add_record<Material>("Material")
        .field("_Color", &Material::color)
        .field("texture", &Material::texture)
        .field("smoothness", &Material::smoothness);
    // `visible` is inherited from Renderer and listed again here, as it is for Scenery.
    reg.add<MeshRenderer>("MeshRenderer")
        .field("visible", &MeshRenderer::visible)
        .field("primitive", &MeshRenderer::primitive)
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("material", &MeshRenderer::material)
        .field("cast_shadows", &MeshRenderer::cast_shadows);
    // MeshView derives from Component and not from Renderer, so it has no `visible` to list.
    reg.add<MeshView>("MeshView")
        .field("mesh", &MeshView::mesh)
        .field("color", &MeshView::color)
        .field("turn_speed", &MeshView::turn_speed)
        .field("start_angle", &MeshView::start_angle)
        .field("tilt", &MeshView::tilt);
    // Each list is flat, five floats to an instance: 10 numbers in `pines` are 2 trees. The
    // private revision_ is not a field.
    reg.add<Scenery>("Scenery")
        .field("visible", &Scenery::visible)
        .field("pines", &Scenery::pines)
        .field("broadleaves", &Scenery::broadleaves)
        .field("rocks", &Scenery::rocks)
        .field("bushes", &Scenery::bushes)
        .field("grass", &Scenery::grass)
        .field("draw_distance", &Scenery::draw_distance);
    // `bushes` is a field of Scenery too, where it lists instances; the two share only the name.
    reg.add<EnvironmentLook>("EnvironmentLook")
        .field("sun_direction", &EnvironmentLook::sun_direction)
        .field("sun_color", &EnvironmentLook::sun_color)
        .field("sky_ambient", &EnvironmentLook::sky_ambient)
        .field("ground_ambient", &EnvironmentLook::ground_ambient)
        .field("horizon", &EnvironmentLook::horizon)
        .field("zenith", &EnvironmentLook::zenith)
        .field("fog_color", &EnvironmentLook::fog_color)
        .field("fog_density", &EnvironmentLook::fog_density)
        .field("ground_low", &EnvironmentLook::ground_low)
        .field("ground_high", &EnvironmentLook::ground_high)
        .field("ground_steep", &EnvironmentLook::ground_steep)
        .field("ground_rock", &EnvironmentLook::ground_rock)
        .field("needles", &EnvironmentLook::needles)
        .field("leaves", &EnvironmentLook::leaves)
        .field("bushes", &EnvironmentLook::bushes)
        .field("grass_root", &EnvironmentLook::grass_root)
        .field("grass_tip", &EnvironmentLook::grass_tip);
    reg.add<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("look_height", &FollowCamera::look_height);
    // No fields: being on an object is all the marker says.
    reg.add<BulletMarker>("BulletMarker");
    reg.add<Effect>("Effect")
        .field("kind", &Effect::kind)
        .field("color", &Effect::color)
        .field("size", &Effect::size)
        .field("lifetime", &Effect::lifetime);
}

} // namespace engine
