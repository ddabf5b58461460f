/*
 * Leaves the timing to the world's delayed removal, so the component keeps no clock of its own.
 */
#include "game/traffic/DestroyOverTime.h"

#include "engine/core/World.h"

namespace moltrip {

void DestroyOverTime::describe(engine::TypeBuilder<DestroyOverTime>& type) {
    type.field("lifeTime", &DestroyOverTime::lifeTime, engine::atLeast(0));
}

void DestroyOverTime::onEnable() { world().remove(object(), lifeTime); }

}  // namespace moltrip
