#include "engine/EngineTypes.h"

#include "engine/scene/TypeRegistry.h"

// Each module names its types in one function of its own; this table calls them all.
// Add one line per module here and nothing else.

namespace engine {

void registerEngineTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace engine
