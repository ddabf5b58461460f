#pragma once
// A label that shows the saved money, refreshed each time it is enabled and after each press in the
// garage.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Label.h"

namespace moltrip {

class UIMoney : public engine::Component {
  public:
    // The saved "Money" in plain decimal digits: no grouping, prefix or suffix.
    void UpdateMOneyUI();

    static void describe(engine::TypeBuilder<UIMoney>& type);

  protected:
    void onCreate() override;
    void onEnable() override { UpdateMOneyUI(); }

  private:
    engine::Ref<engine::Label> moneyText;  // the label on the same object
};

}  // namespace moltrip
