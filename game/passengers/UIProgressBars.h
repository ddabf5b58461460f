#pragma once
// The trip bars: boardings and deliveries out of the level's passengers.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "game/screens/TripBars.h"

namespace moltrip {

class UIProgressBars : public TripBars {
  public:
    engine::Ref<engine::Slider> inProgressBar;  // boardings
    engine::Ref<engine::Slider> doneBar;        // deliveries

    void UpdateBars(int newBoardings, int newDeliveries) override;

    int getTotalPasangers() const { return totalPasangers; }

    static void describe(engine::TypeBuilder<UIProgressBars>& type);

  protected:
    void onStart() override;

  private:
    int totalPasangers = 0;  // the active passengers when the level starts
    int onBoard = 0;         // every boarding so far; not lowered when a rider gets off
    int delivered = 0;
};

}  // namespace moltrip
