#pragma once
// A roadside object (a cone, a flag, a sign) that the player car knocks over: its "Activate"
// animation and its sound play once, and the object goes a second later. Traffic and everything
// else not tagged "Player" pass through it unnoticed.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class Pin : public engine::Component {
  public:
    static void describe(engine::TypeBuilder<Pin>&) {}

    static constexpr float kRemovalDelay = 1.0f;  // seconds from the knock to the object's removal

  protected:
    void onTriggerEnter(const engine::TriggerEnter& contact) override;
};

}  // namespace moltrip
