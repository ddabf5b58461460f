#pragma once
// The phone gives a short vibration when the player car crashes, if the player left vibration on.
// Sits on the player car's object beside its controller; every collision of the player car is a
// crash.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class VibrateOnCrash : public engine::Component {
  public:
    float strength = 0.8f;   // 0..1 of the device's strongest rumble
    int milliseconds = 250;  // how long it lasts

    static void describe(engine::TypeBuilder<VibrateOnCrash>& type);

  protected:
    void onCollisionBegin(const engine::Collision& collision) override;
};

}  // namespace moltrip
