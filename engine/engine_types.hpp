#pragma once
// The engine's composition root: registers every module's types and resource kinds.

namespace engine {

class TypeRegistry;

// Transform, RectTransform and Companion; the user interface's components and pictures;
// physics, rendering, audio and animation with their resource kinds. Safe to call more than
// once. TypeRegistry::global() holds them from the start.
void register_engine_types(TypeRegistry& registry);

} // namespace engine
