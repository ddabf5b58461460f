#pragma once
// The level's camera glides after the player car and stops where it is when the run is won or lost.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class CameraFollow : public engine::Component {
  public:
    engine::Ref<engine::Object> target;  // the player car
    float smoothness = 0.1f;             // fraction of the remaining gap closed each frame, 0..1
    bool follow = true;                  // whether the camera moves; set again by a continued run

    // Handler of the won and lost events.
    void StopFollowing();

    engine::Vec3 goalOffset() const { return offset; }

    static void describe(engine::TypeBuilder<CameraFollow>& type);

  protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

  private:
    // Keeps the camera 10 units in front of the road's plane, over the car. Not a scene setting.
    engine::Vec3 offset{0, 0, -10};
};

}  // namespace moltrip
