#pragma once
// The car a passenger rides in, as the passenger sees it: the passenger walks to the car's object
// and, on reaching it, is taken aboard. The player car (game/driving/PlayerController) is the one
// carrier; the passengers sit below the car, so they know it by this face alone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace moltrip {

class PasangerCarrier : public engine::Component {
  public:
    // The rider has reached the car: the car carries it from now on and leaves the stop.
    virtual void TakeAboard(engine::Object& rider) = 0;
};

}  // namespace moltrip
