/*
 * Describes a circle by centre and radius, which PhysicsWorld scales before it makes the fixture.
 */
#include "engine/physics/CircleCollider.h"

#include <cmath>

namespace engine {

void CircleCollider::describe(TypeBuilder<CircleCollider>& type) {
    describeCommon(type);
    type.field("radius", &CircleCollider::radius);
}

bool CircleCollider::outline(ColliderOutline& out, std::string& problem) const {
    // Negated so that NaN is refused too, which radius <= 0 would let through.
    if (!(radius > 0) || !std::isfinite(radius)) {
        problem = "radius must be greater than 0";
        return false;
    }
    out.circle = true;
    out.center = offset;
    out.radius = radius;
    out.count = 0;
    return true;
}

}  // namespace engine
