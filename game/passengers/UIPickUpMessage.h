#pragma once
// The money pop-up: "+" and the fare, removed after 2 s.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace moltrip {

class UIPickUpMessage : public engine::Component {
  public:
    engine::Ref<engine::Label> text;

    void UpdateInfo(int amount);

    static void describe(engine::TypeBuilder<UIPickUpMessage>& type);
};

}  // namespace moltrip
