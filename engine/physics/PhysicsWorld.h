#pragma once
// The physics of a world: one Box2D world without gravity, stepped at the world's fixed step. One
// world unit is one Box2D metre. Bodies and colliders are components (RigidBody.h, BoxCollider.h,
// CircleCollider.h, PolygonCollider.h); this system keeps Box2D in step with them.
//
//     engine::PhysicsWorld::addTo(world);   // before the scene's objects are created
//
// One physics step, after the onFixedUpdate moments:
//   1. bodies and shapes of components switched on, off or changed since the last step are built
//      or taken down (never inside Box2D's step: Box2D forbids it)
//   2. objects that code moved are teleported there; moves to a point, velocities, forces and
//      torques asked for are handed to Box2D
//   3. Box2D steps; contact beginnings are only recorded
//   4. bodies that moved write their placement back to their objects
//   5. overlaps Box2D never looks for (a kinematic body against a kinematic or static one) are found
//   6. trigger entries and collision beginnings are sent, to both sides
//
// Components may switch colliders and bodies on and off, and remove objects, while they handle a
// report: a collider switched off stops its remaining reports at once, and removals wait for the
// end of the frame as usual.

#include <memory>

#include "engine/core/World.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsWorld : public WorldSystem {
  public:
    struct Settings {
        int velocityIterations = 8;
        int positionIterations = 3;
    };

    PhysicsWorld();
    explicit PhysicsWorld(Settings settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a physics system to a world and returns it.
    static PhysicsWorld& addTo(World& world);
    // The physics system of a world, or nullptr.
    static PhysicsWorld* of(const World& world) { return world.system<PhysicsWorld>(); }

    void physicsStep(World& world, float step) override;

    // Box2D bodies in the world, the static bodies of colliders without a RigidBody included.
    int bodyCount() const;
    std::uint64_t stepCount() const { return steps_; }

  private:
    friend class RigidBody;
    friend class Collider;

    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // Builds bodies and shapes that are pending. Safe whenever Box2D is not stepping.
    void prepare();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
