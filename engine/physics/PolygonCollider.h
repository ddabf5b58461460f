#pragma once
// A convex polygon collider. Scene fields: "points", a list of 3 to 8 [x, y] corners in local units,
// in either winding (a concave outline is replaced by its convex hull); plus the collider fields
// "offset" and "isTrigger" (Collider.h).

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class PolygonCollider : public Collider {
  public:
    std::vector<Vec2> points;  // local units

    static void describe(TypeBuilder<PolygonCollider>& type);

  protected:
    bool outline(ColliderOutline& out, std::string& problem) const override;
};

}  // namespace engine
