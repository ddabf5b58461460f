#pragma once
// A rectangle collider. Scene fields: "size" [width, height] in local units, both > 0 (default
// [1, 1]), plus the collider fields "offset" and "isTrigger" (Collider.h).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vec2 size{1, 1};  // local units, the full width and height

    static void describe(TypeBuilder<BoxCollider>& type);

  protected:
    bool outline(ColliderOutline& out, std::string& problem) const override;
};

}  // namespace engine
