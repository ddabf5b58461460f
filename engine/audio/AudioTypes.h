#pragma once
// The audio module's scene types.

namespace engine {
class TypeRegistry;
void registerAudioTypes(TypeRegistry& registry);
}  // namespace engine
