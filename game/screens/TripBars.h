#pragma once
// The trip bars as the screens know them. The level's bars are UIProgressBars (game/passengers),
// which count the passengers; the screens sit below the passengers, so the screen manager finds and
// hands out the bars by this face alone.

#include "engine/core/Component.h"

namespace moltrip {

class TripBars : public engine::Component {
  public:
    // Advances the bars by new boardings and new deliveries.
    virtual void UpdateBars(int newBoardings, int newDeliveries) = 0;
};

}  // namespace moltrip
