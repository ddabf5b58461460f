/*
 * Forwards requests to the Box2D body, or keeps them in state_ while there is none. Most calls go
 * through readyBody(), which may build the body on the spot. Angles are degrees for callers and
 * radians in Box2D and state_.
 */
#include "engine/physics/RigidBody.h"

#include <box2d/box2d.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void RigidBody::describe(TypeBuilder<RigidBody>& type) {
    type.field("type", &RigidBody::type)
        .field("mass", &RigidBody::mass, atLeast(0))
        .field("linearDamping", &RigidBody::linearDamping, atLeast(0))
        .field("angularDamping", &RigidBody::angularDamping, atLeast(0))
        .field("fixedRotation", &RigidBody::fixedRotation);
}

void RigidBody::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void RigidBody::onDisable() {
    // Uses the stored pointer, so a component with no physics system has nothing to remove.
    if (state_.physics) state_.physics->remove(*this);
}

// A body switched on in this frame is built on first use; without a physics system requests are
// kept and handed over when the body is built.
b2Body* RigidBody::readyBody() const {
    if (!state_.body && state_.physics) state_.physics->prepare();
    return state_.body;
}

// Only records the target; a second call before it is consumed replaces the first.
void RigidBody::moveTo(Vec2 point) { state_.moveTarget = point; }

void RigidBody::addForce(Vec2 force) {
    if (b2Body* body = readyBody()) {
        // The true wakes a sleeping body, for which Box2D would otherwise ignore the force.
        body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
        state_.pushedThisStep = true;
    } else {
        // Kept forces add up, (1, 0) then (2, 0) giving (3, 0), while a kept velocity is
        // overwritten.
        state_.force = state_.force + force;
    }
}

void RigidBody::addTorque(float torque) {
    if (b2Body* body = readyBody()) {
        body->ApplyTorque(torque, true);
        state_.pushedThisStep = true;
    } else {
        state_.torque += torque;
    }
}

Vec2 RigidBody::linearVelocity() const {
    if (b2Body* body = readyBody()) {
        const b2Vec2& v = body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return state_.velocity.value_or(Vec2{});
}

void RigidBody::setLinearVelocity(Vec2 velocity) {
    if (b2Body* body = readyBody()) {
        body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    } else {
        state_.velocity = velocity;
    }
}

float RigidBody::angularVelocity() const {
    if (b2Body* body = readyBody()) return radiansToDegrees(body->GetAngularVelocity());
    return radiansToDegrees(state_.angularVelocity.value_or(0.0f));
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    if (b2Body* body = readyBody()) {
        body->SetAngularVelocity(degreesToRadians(degreesPerSecond));
    } else {
        // Kept in radians, so 180 is stored as about 3.14 and the getter converts it back.
        state_.angularVelocity = degreesToRadians(degreesPerSecond);
    }
}

float RigidBody::effectiveMass() const {
    b2Body* body = readyBody();
    // Static, kinematic and unbuilt bodies report 0.
    return body && body->GetType() == b2_dynamicBody ? body->GetMass() : 0;
}

float RigidBody::inertia() const {
    b2Body* body = readyBody();
    if (!body || body->GetType() != b2_dynamicBody) return 0;
    // Box2D gives it about the body's origin.
    const b2Vec2 c = body->GetLocalCenter();
    // The parallel axis theorem moves it to the centre of mass: inertia 20, mass 2 and centre (3,
    // 0) give 20 - 2 * 9 = 2.
    return body->GetInertia() - body->GetMass() * b2Dot(c, c);
}

// Skips readyBody(), so asking never builds a body and a pending one reports false.
bool RigidBody::awake() const { return state_.body && state_.body->IsAwake(); }

void RigidBody::wake() {
    // Without a body the request is dropped, not kept.
    if (b2Body* body = readyBody()) body->SetAwake(true);
}

}  // namespace engine
