#pragma once
// The engine note after a crash: the speed model runs on under the lose panel (a held finger keeps
// the car "at speed"), so the controller would keep the note droning at driving pitch. While the
// crash has the car off its road (its path follower switched off), this lets the note fall to idle
// instead, smoothly, as an engine that is let go spins down; a continue puts the car back on its
// road and the controller's note back in charge.
//
// Sits on the player car beside its controller and writes the pitch after the frame steps, over
// the controller's.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paths/PathFollower.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class EngineIdleOnCrash : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> audioSource;  // the engine sound the controller pitches
    float idlePitch = 0.2f;                        // the controller's note at rest
    float fallSeconds = 0.35f;                     // time constant of the fall to idle, game seconds

    static void describe(engine::TypeBuilder<EngineIdleOnCrash>& type);

  protected:
    void onCreate() override;
    void onLateUpdate() override;

  private:
    engine::Ref<engine::PathFollower> follower;
    bool falling_ = false;
    float pitch_ = 0;
};

}  // namespace moltrip
