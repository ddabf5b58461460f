#pragma once
// One car button of the garage: the car's picture, a selection border while the car is chosen and a
// lock while it is not bought. Its press goes to the garage manager, which decides what it does.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace moltrip {

class UICarPicManager;

class UICarChoose : public engine::Component {
  public:
    int id = 0;  // the car index; the manager numbers its buttons when it starts
    engine::Ref<engine::Image> carImage;
    engine::Ref<engine::Object> chooseBorder;  // shown while the car is chosen
    engine::Ref<engine::Object> locked;        // shown while the car is not bought
    engine::Ref<UICarPicManager> manager;      // the active manager when the button is created

    // Bound to the button's click.
    void PressButton();
    // Shows a saved car state (0 locked, 1 owned, 3 chosen; any other value shows as chosen) and
    // stores it under "CarButton" + id.
    void UpdateState(int state);

    static void describe(engine::TypeBuilder<UICarChoose>& type);

  protected:
    void onCreate() override;
};

}  // namespace moltrip
