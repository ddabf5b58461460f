#pragma once
// The lose panel's "continue" control: asks the ad service, which lives in the boot scene and
// survives every load, to show its rewarded video. The video's reward continues the run.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class ContinueWithVideo : public engine::Component {
  public:
    void Show();

    static void describe(engine::TypeBuilder<ContinueWithVideo>& type);
};

}  // namespace moltrip
