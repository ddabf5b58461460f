#pragma once
// A clean-up volume: whatever enters it loses the object its collider hangs under, with everything
// below that. A traffic car carries its collider on a direct child of its top object, so the whole
// car goes. There is no filter, so the volume must lie off the player car's route.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class DestroyOnEnter : public engine::Component {
  public:
    static void describe(engine::TypeBuilder<DestroyOnEnter>&) {}

  protected:
    // A collider whose object has no parent removes nothing.
    void onTriggerEnter(const engine::TriggerEnter& contact) override;
};

}  // namespace moltrip
