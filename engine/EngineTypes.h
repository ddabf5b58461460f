#pragma once
// The one explicit table of the engine's component types, for scene files.

namespace engine {
class TypeRegistry;
void registerEngineTypes(TypeRegistry& registry);
}  // namespace engine
