#pragma once
namespace engine {
class TypeRegistry;
// Camera, Renderer, MeshRenderer, the Material record, FollowCamera and the rest of the
// rendering data, and meshes as a kind of resource.
void register_render_types(TypeRegistry& registry);
} // namespace engine
