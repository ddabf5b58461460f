#pragma once
// Removes its object a fixed time after each time it is enabled: impact effects and other
// short-lived copies clear themselves away.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class DestroyOverTime : public engine::Component {
  public:
    float lifeTime = 1;  // seconds of game time from enabling to removal

    static void describe(engine::TypeBuilder<DestroyOverTime>& type);

  protected:
    // A later enabling asks for another removal; the object goes at the earliest one.
    void onEnable() override;
};

}  // namespace moltrip
