#pragma once
// The base of the colliders (BoxCollider, CircleCollider, PolygonCollider): a shape on an object
// that touches other colliders.
//
// Scene fields shared by every collider (defaults):
//   "offset": [x, y], local units from the object's origin ([0, 0])
//   "isTrigger": a trigger volume reports entries and never pushes (false)
//   "category": the layer bits this collider belongs to, 0..65535 (1)
//   "collidesWith": the layer bits it meets, 0..65535 (65535, all). Two colliders meet only when each
//           one's collidesWith holds a bit of the other's category; a pair that does not is never
//           tested and never reported.
//   the component's "enabled": a switched-off collider neither reports nor is reported; switched on
//   again, it reports an entry (or collision) for what it already overlaps.
//
// A collider belongs to the nearest RigidBody on its object or above it; one with none gets a static
// body of its own. The shape follows its object's scale. Reports go to the collider's own object and,
// where different, to the object that carries its body.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class RigidBody;

// A collider's outline in its object's frame, offset included, before the object's scale.
struct ColliderOutline {
    static constexpr int kMaxPoints = 8;  // Box2D's limit for a convex polygon
    bool circle = false;
    Vec2 center;                            // circles
    float radius = 0;                       // circles
    std::array<Vec2, kMaxPoints> points{};  // polygons, any winding
    int count = 0;
    friend bool operator==(const ColliderOutline&, const ColliderOutline&) = default;
};

class Collider : public Component {
  public:
    static constexpr std::uint16_t kAllLayers = 0xFFFF;

    Vec2 offset;  // local units
    bool isTrigger = false;
    std::uint16_t category = 1;               // the layer bits it belongs to
    std::uint16_t collidesWith = kAllLayers;  // the layer bits it meets

    // The body this collider belongs to; nullptr when it has a static body of its own (or none yet).
    RigidBody* attachedBody() const { return state_.owner; }
    // The object that carries its body: the RigidBody's object, or its own.
    Object& bodyObject() const;
    // Whether the collider currently has a shape in the physics world.
    bool inPhysics() const { return state_.fixture != nullptr; }

  protected:
    // The outline from the fields; false with a reason ("size must be greater than 0") when the
    // fields make none.
    virtual bool outline(ColliderOutline& out, std::string& problem) const = 0;

    template <class T>
    static void describeCommon(TypeBuilder<T>& type) {
        type.template field<Vec2>("offset", &T::offset)
            .template field<bool>("isTrigger", &T::isTrigger)
            .template field<std::uint16_t>("category", &T::category)
            .template field<std::uint16_t>("collidesWith", &T::collidesWith);
    }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;

    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }

        PhysicsWorld* physics = nullptr;
        RigidBody* owner = nullptr;  // the resolved body component, if any
        b2Body* ownBody = nullptr;   // the static body of a collider without a RigidBody
        b2Fixture* fixture = nullptr;
        // Numbers every fixture built, never reused: the kinematic pass keys its touching pairs by
        // it, so a rebuilt fixture (or a new collider at a freed address) meets its pairs afresh.
        std::uint64_t fixtureSerial = 0;
        // What the fixture was built from; a difference rebuilds it.
        ColliderOutline builtOutline;
        Vec2 builtPosition;  // the collider's frame in the body's frame
        float builtRotation = 0;
        Vec2 builtScale{1, 1};
        bool builtTrigger = false;
        std::uint16_t builtCategory = 1;
        std::uint16_t builtCollidesWith = kAllLayers;
        bool failed = false;  // the last build found no valid shape (already logged)
        // Own static bodies: the pose last written.
        Vec2 lastPosition;
        float lastRotation = 0;
        bool reportedNotFinite = false;  // a placement that is not finite was logged
        std::uint64_t registration = 0;  // the order in which the physics met it
        bool queued = false;             // waiting to find its body again
    };
    State state_;
};

}  // namespace engine
