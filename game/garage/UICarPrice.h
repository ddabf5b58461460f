#pragma once
// A label that shows the garage's price of a car, so that the number lives in one place: the
// manager's `price`. It reads it each time it is enabled.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class UICarPrice : public engine::Component {
  public:
    static void describe(engine::TypeBuilder<UICarPrice>&) {}

  protected:
    void onEnable() override;
};

}  // namespace moltrip
