/*
 * Turns a box's size and offset into four corners, which PhysicsWorld scales and builds into a
 * polygon fixture.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
    describeCommon(type);
    type.field("size", &BoxCollider::size);
}

bool BoxCollider::outline(ColliderOutline& out, std::string& problem) const {
    // The negated tests refuse NaN as well; infinity needs its own check.
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        problem = "size must be greater than 0 in both directions";
        return false;
    }
    const float hx = size.x / 2;
    const float hy = size.y / 2;
    out.circle = false;
    out.count = 4;
    // Size [2, 1] with offset [3, 0] gives corners from (2, -0.5) to (4, 0.5).
    out.points[0] = offset + Vec2{-hx, -hy};
    out.points[1] = offset + Vec2{hx, -hy};
    out.points[2] = offset + Vec2{hx, hy};
    out.points[3] = offset + Vec2{-hx, hy};
    return true;
}

}  // namespace engine
