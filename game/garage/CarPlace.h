#pragma once
// A chosen-car display: the picture of the saved chosen car on this object's UI image (the garage's
// large car) or its sprite renderer (the player's car on the road). It refreshes itself each time
// it is enabled, and the garage refreshes every active one after each choice.

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class CarPlace : public engine::Component {
  public:
    bool useUI = false;  // true: the UI image of this object; false: its sprite renderer

    void UpdateCar();

    static void describe(engine::TypeBuilder<CarPlace>& type);

  protected:
    void onEnable() override { UpdateCar(); }
};

}  // namespace moltrip
