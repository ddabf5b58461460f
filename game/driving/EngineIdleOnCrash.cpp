#include "game/driving/EngineIdleOnCrash.h"

#include <cmath>

#include "engine/core/World.h"

namespace moltrip {

void EngineIdleOnCrash::describe(engine::TypeBuilder<EngineIdleOnCrash>& type) {
    type.field("audioSource", &EngineIdleOnCrash::audioSource, engine::required)
        .field("idlePitch", &EngineIdleOnCrash::idlePitch, engine::atLeast(0.01f))
        .field("fallSeconds", &EngineIdleOnCrash::fallSeconds, engine::atLeast(0.01f));
}

void EngineIdleOnCrash::onCreate() { follower = engine::refTo(getComponent<engine::PathFollower>()); }

void EngineIdleOnCrash::onLateUpdate() {
    if (follower->enabled()) {
        falling_ = false;
        return;
    }
    if (!falling_) {
        falling_ = true;
        pitch_ = audioSource->pitch;  // where the controller had it at the crash
    }
    // Frame-rate independent: the same fall in the same game time whatever the frames.
    pitch_ = idlePitch + (pitch_ - idlePitch) * std::exp(-world().deltaTime() / fallSeconds);
    audioSource->pitch = pitch_;
}

}  // namespace moltrip
