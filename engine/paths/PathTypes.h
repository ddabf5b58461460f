#pragma once
// The path module's component types, for scene files.

namespace engine {
class TypeRegistry;
void registerPathTypes(TypeRegistry& registry);
}  // namespace engine
