#pragma once
// Clears a crashed traffic car away: from its first collision it lies where the crash left it, fades
// out over its last second and is gone 4 s after the crash, so wrecks neither pile up at a crossing
// for the rest of the car's 20 s life nor keep the physics busy. It does nothing before a crash and
// leaves the crash reaction (DisableFollowerOnCrash) to do its own work; a car that never crashes
// still goes at its clean-up volume or at the end of its life.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class ClearWreck : public engine::Component {
  public:
    float clearAfter = 4;  // seconds of game time from the crash to the wreck's removal
    float fadeFor = 1;     // the last seconds of those, over which the wreck fades out

    static void describe(engine::TypeBuilder<ClearWreck>& type);

    bool crashed() const { return crashedAt_ >= 0; }

  protected:
    void onCollisionBegin(const engine::Collision& collision) override;

  private:
    // Once a frame from the start of the fade until the removal.
    void Fade();

    double crashedAt_ = -1;  // game time of the first collision; -1 before it
    bool fading_ = false;
};

}  // namespace moltrip
