#pragma once
// What the physics module reports to components. Declared here because the moments that receive
// them are part of every component.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Object;

// Another collider entered a trigger volume of the receiver, or the receiver entered another's.
struct TriggerEnter {
    Collider* other = nullptr;      // the other collider
    Object* otherObject = nullptr;  // the object that carries the other collider
};

struct ContactPoint {
    Vec2 point;   // world position
    Vec2 normal;  // unit normal, pointing from the receiver towards the other collider
};

// A solid contact of the receiver with another collider began.
struct Collision {
    Collider* other = nullptr;
    Object* otherObject = nullptr;
    std::vector<ContactPoint> contacts;  // at least one for solid contacts
};

}  // namespace engine
