#pragma once
// The one explicit table of the game's component types, for scene files.

namespace engine {
class TypeRegistry;
}

namespace moltrip {
void registerGameTypes(engine::TypeRegistry& registry);
}  // namespace moltrip
