#pragma once
// Shakes the main camera when its object appears: put it on an effect template (a crash's burst) so
// the impact is felt. The nearer the effect is to the camera, the harder the shake; from `reach` on
// there is none, so a crash far off screen leaves the view still.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class CameraShake : public Component {
  public:
    float strength = 0.3f;  // world units the view jolts by at the camera's own position
    float seconds = 0.35f;  // game seconds the shake takes to die away
    float reach = 12;       // world units from the camera at which the shake has faded to nothing

    static void describe(TypeBuilder<CameraShake>& type);

  protected:
    void onEnable() override;
};

}  // namespace engine
