/*
 * Adds BezierPath and PathFollower to a registry under the type names that scene files use.
 */
#include "engine/paths/PathTypes.h"

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void registerPathTypes(TypeRegistry& registry) {
    registry.add<BezierPath>("BezierPath");
    registry.add<PathFollower>("PathFollower");
}

}  // namespace engine
