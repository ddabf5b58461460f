#pragma once
// A circle collider. Scene fields: "radius" in local units, > 0 (default 0.5), plus the collider
// fields "offset" and "isTrigger" (Collider.h). Under an uneven scale the larger factor applies.

#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider : public Collider {
  public:
    float radius = 0.5f;  // local units

    static void describe(TypeBuilder<CircleCollider>& type);

  protected:
    bool outline(ColliderOutline& out, std::string& problem) const override;
};

}  // namespace engine
