/*
 * Turns a trigger contact into removal of the touching object's parent from the world.
 */
#include "game/traffic/DestroyOnEnter.h"

#include "engine/core/World.h"

namespace moltrip {

void DestroyOnEnter::onTriggerEnter(const engine::TriggerEnter& contact) {
    if (engine::Object* parent = contact.otherObject->parent()) world().remove(*parent);
}

}  // namespace moltrip
