#include "game/traffic/DisableFollowerOnCrash.h"

#include "engine/core/World.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Instantiate.h"

namespace moltrip {

void DisableFollowerOnCrash::describe(engine::TypeBuilder<DisableFollowerOnCrash>& type) {
    type.field("collisionEffect", &DisableFollowerOnCrash::collisionEffect);
}

void DisableFollowerOnCrash::onCollisionBegin(const engine::Collision& collision) {
    getComponent<engine::PathFollower>()->setEnabled(false);
    const engine::ContactPoint& contact = collision.contacts.at(0);
    auto* body = getComponent<engine::RigidBody>();
    // Our contact normals point from this vehicle towards what it hit; the push goes the other way,
    // so the vehicle is knocked away from the crash rather than into it.
    body->addForce(contact.normal * -20.0f);
    body->addTorque(static_cast<float>(world().random().range(40, 50)));
    if (collisionEffect)
        engine::instantiate(world(), *collisionEffect, {contact.point.x, contact.point.y, 0}, 0);
    // Only the first collision: later ones are plain physics.
    removeSelf();
}

}  // namespace moltrip
