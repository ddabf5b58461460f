#include "game/traffic/DestroyOverTime.h"

#include "engine/core/World.h"

namespace moltrip {

void DestroyOverTime::describe(engine::TypeBuilder<DestroyOverTime>& type) {
    type.field("lifeTime", &DestroyOverTime::lifeTime);
}

void DestroyOverTime::onEnable() { world().remove(object(), lifeTime); }

}  // namespace moltrip
