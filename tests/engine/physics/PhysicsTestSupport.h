#pragma once
// A real Box2D world stepped through engine::World frames, and a component that writes down what
// the physics reports to its object.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"

namespace physics_test {

using namespace engine;

struct Heard {
    std::string receiver;  // the object whose component heard it
    std::string kind;      // "trigger" or "collision"
    std::string other;     // the object of the other collider
    std::vector<ContactPoint> contacts;
};

class Listener : public Component {
  public:
    std::vector<Heard>* log = nullptr;
    std::function<void(const TriggerEnter&)> onTrigger;
    std::function<void(const Collision&)> onCollision;

  protected:
    void onTriggerEnter(const TriggerEnter& t) override {
        log->push_back({object().name(), "trigger", t.otherObject->name(), {}});
        if (onTrigger) onTrigger(t);
    }
    void onCollisionBegin(const Collision& c) override {
        log->push_back({object().name(), "collision", c.otherObject->name(), c.contacts});
        if (onCollision) onCollision(c);
    }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    static constexpr double kStep = 0.02;

    World world;
    PhysicsWorld& physics = PhysicsWorld::addTo(world);
    std::vector<Heard> heard;

    Object& make(const std::string& name, Vec2 position, Object* parent = nullptr) {
        Object& o = world.createObject(name, parent);
        o.setPosition({position.x, position.y, 0});
        return o;
    }
    Listener& listen(Object& o) {
        auto& l = o.addComponent<Listener>();
        l.log = &heard;
        return l;
    }
    RigidBody& body(Object& o, BodyType type) {
        auto& b = o.addComponent<RigidBody>();
        b.type = type;
        return b;
    }
    BoxCollider& box(Object& o, Vec2 size, bool trigger = false) {
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    // One frame of one physics step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.frame(kStep);
    }
    // Reports heard since the last call, as "receiver<-other kind".
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.receiver + "<-" + h.other + " " + h.kind);
        heard.clear();
        return out;
    }
};

}  // namespace physics_test
