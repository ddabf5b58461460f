/*
 * Turns the corner list into the outline used to build the shape, rejecting a wrong count or a
 * non-finite corner with a message in problem.
 */
#include "engine/physics/PolygonCollider.h"

#include <cmath>

namespace engine {

void PolygonCollider::describe(TypeBuilder<PolygonCollider>& type) {
    describeCommon(type);
    type.field("points", &PolygonCollider::points);
}

bool PolygonCollider::outline(ColliderOutline& out, std::string& problem) const {
    const int n = static_cast<int>(points.size());
    if (n < 3 || n > ColliderOutline::kMaxPoints) {
        problem = "points: a polygon needs 3 to " + std::to_string(ColliderOutline::kMaxPoints) +
                  " points, found " + std::to_string(n);
        return false;
    }
    // From here out is being filled, so a later false leaves it half written and only problem
    // counts.
    out.circle = false;
    out.count = n;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            problem = "points: point " + std::to_string(i) + " is not finite";
            return false;
        }
        // Corners are relative to offset: offset (1, 0) and corner (2, 3) give (3, 3).
        out.points[i] = offset + points[i];
    }
    return true;
}

}  // namespace engine
