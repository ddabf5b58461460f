#pragma once
// A rigid body: makes its object, and the colliders on it and below it, take part in the physics.
//
// Scene fields (defaults):
//   "type": "dynamic" | "kinematic" | "static"   ("dynamic")
//   "mass": kilograms, > 0                        (1)   dynamic bodies only; spread over its colliders
//   "linearDamping": per second, >= 0             (0)
//   "angularDamping": per second, >= 0            (0)
//   "fixedRotation": true keeps the body from turning (false)
//
// A dynamic body is moved by the physics and writes its placement back to its object after each
// step. A kinematic body moves only by its velocity or by moveTo, pushes dynamic bodies and is never
// pushed. A static body never moves by itself. Any of them is teleported at the next step when code
// moves its object (a path follower, a copy placed by the game).
//
// Switching the component off takes the body and all its colliders out of the physics until it is
// switched on again.

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;

enum class BodyType { dynamic, kinematic, fixed };  // "fixed" is the body scene files call "static"

template <>
struct EnumNames<BodyType> {
    static const std::vector<std::pair<const char*, BodyType>>& names() {
        static const std::vector<std::pair<const char*, BodyType>> list{
            {"dynamic", BodyType::dynamic}, {"kinematic", BodyType::kinematic}, {"static", BodyType::fixed}};
        return list;
    }
};

class RigidBody : public Component {
  public:
    BodyType type = BodyType::dynamic;
    float mass = 1;            // kilograms, > 0
    float linearDamping = 0;   // per second, >= 0
    float angularDamping = 0;  // per second, >= 0
    bool fixedRotation = false;

    static void describe(TypeBuilder<RigidBody>& type);

    // Moves the body to a world point during the next physics step, so that it is there when the step
    // ends. A kinematic or dynamic body travels there by velocity (pushing what is in the way); a move
    // longer than Box2D lets a body travel in one step (2 world units) is a teleport. Called from
    // onFixedUpdate, it takes effect in that same step.
    void moveTo(Vec2 point);

    // Continuous force and torque: they act over the next physics step and are then used up, so a
    // force F changes the velocity by F / mass * step. Dynamic bodies only.
    void addForce(Vec2 force);     // newtons, at the centre of mass
    void addTorque(float torque);  // newton-metres, counter-clockwise

    Vec2 linearVelocity() const;  // world units per second
    void setLinearVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond);

    // Kilograms and kilogram square metres about the centre of mass, as the physics uses them; 0 for
    // bodies that are not dynamic (and the inertia is 0 with fixedRotation).
    float effectiveMass() const;
    float inertia() const;

    bool awake() const;
    void wake();

    // Whether the body exists in the physics world (it is on and a physics system runs).
    bool simulated() const { return state_.body != nullptr; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;

    b2Body* readyBody() const;

    // The engine's bookkeeping; a copy of the component starts without any.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }

        PhysicsWorld* physics = nullptr;
        b2Body* body = nullptr;
        // The pose last written to or read from the object: a different pose means code moved it.
        Vec2 lastPosition;
        float lastRotation = 0;
        Vec2 lastScale{1, 1};
        // The body's own pose after the last step, to tell whether it moved.
        Vec2 lastBodyPosition;
        float lastBodyAngle = 0;  // radians
        // The settings the body was built with.
        BodyType builtType = BodyType::dynamic;
        float builtMass = 0;
        float builtLinearDamping = 0;
        float builtAngularDamping = 0;
        bool builtFixedRotation = false;
        // Requests made before the body exists, or for the next step.
        std::optional<Vec2> moveTarget;
        std::optional<Vec2> velocity;
        std::optional<float> angularVelocity;  // radians per second
        Vec2 force;
        float torque = 0;
        // Velocities to put back after a move to a point.
        bool restoreAfterMove = false;
        bool teleportedByMove = false;
        bool pushedThisStep = false;  // a force or torque waits for this step
        Vec2 velocityBeforeMove;
        float angularVelocityBeforeMove = 0;
        bool reportedNotFinite = false;  // a placement or move target that is not finite was logged
    };
    State state_;
};

}  // namespace engine
