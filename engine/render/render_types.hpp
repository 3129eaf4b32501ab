#pragma once
namespace engine {
class TypeRegistry;
// Camera, Renderer, MeshRenderer and the Material record.
void register_render_types(TypeRegistry& registry);
} // namespace engine
