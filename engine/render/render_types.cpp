#include "engine/render/render_types.hpp"

#include "engine/content/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/follow_camera.hpp"
#include "engine/render/markers.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_view.hpp"
#include "engine/render/scenery.hpp"

namespace engine {

void register_render_types(TypeRegistry& reg) {
    reg.add<Renderer>("Renderer").field("visible", &Renderer::visible);
    reg.add<Camera>("Camera")
        .field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("depth", &Camera::depth);
    reg.add_record<Material>("Material")
        .field("_Color", &Material::color)
        .field("texture", &Material::texture)
        .field("smoothness", &Material::smoothness);
    reg.add<MeshRenderer>("MeshRenderer")
        .field("visible", &MeshRenderer::visible)
        .field("primitive", &MeshRenderer::primitive)
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("material", &MeshRenderer::material)
        .field("cast_shadows", &MeshRenderer::cast_shadows);
    reg.add<MeshView>("MeshView")
        .field("mesh", &MeshView::mesh)
        .field("color", &MeshView::color)
        .field("turn_speed", &MeshView::turn_speed)
        .field("start_angle", &MeshView::start_angle)
        .field("tilt", &MeshView::tilt);
    reg.add<Scenery>("Scenery")
        .field("visible", &Scenery::visible)
        .field("pines", &Scenery::pines)
        .field("broadleaves", &Scenery::broadleaves)
        .field("rocks", &Scenery::rocks)
        .field("bushes", &Scenery::bushes)
        .field("grass", &Scenery::grass)
        .field("draw_distance", &Scenery::draw_distance);
    reg.add<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("look_height", &FollowCamera::look_height);
    reg.add<BulletMarker>("BulletMarker");
}

} // namespace engine
