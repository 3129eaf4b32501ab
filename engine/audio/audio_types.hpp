#pragma once
// Registers the audio components with the type registry, under their scene-file names, and
// sounds as a kind of resource.

namespace engine {
class TypeRegistry;
void register_audio_types(TypeRegistry& registry);
} // namespace engine
