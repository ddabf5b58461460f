/*
 * Adds a collider to its world's physics when enabled and removes it when disabled.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Object& Collider::bodyObject() const { return state_.owner ? state_.owner->object() : object(); }

void Collider::onEnable() {
    // A collider enabled before the system exists is picked up by the first physicsStep.
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void Collider::onDisable() {
    if (state_.physics) state_.physics->remove(*this);
}

}  // namespace engine
