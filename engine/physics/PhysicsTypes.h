#pragma once
// The physics module's component types, for scene files.

namespace engine {
class TypeRegistry;
void registerPhysicsTypes(TypeRegistry& registry);
}  // namespace engine
