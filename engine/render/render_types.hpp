#pragma once
namespace engine {
class TypeRegistry;
// Camera, Renderer, MeshRenderer, the Material record and FollowCamera.
void register_render_types(TypeRegistry& registry);
} // namespace engine
