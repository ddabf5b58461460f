#pragma once
// The money pop-up: "+" and the fare, removed after 2 s. FlyToRunMoney, beside it, carries it into
// the run's money counter.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace moltrip {

class UIPickUpMessage : public engine::Component {
  public:
    engine::Ref<engine::Label> text;
    int amount = 0;  // the fare shown, for the pop-up's flight into the run's money counter

    void UpdateInfo(int amount);

    static void describe(engine::TypeBuilder<UIPickUpMessage>& type);
};

}  // namespace moltrip
