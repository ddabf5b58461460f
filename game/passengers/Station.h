#pragma once
// A stop on the player car's route: at most one waiting passenger and the link to the next stop.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class Station : public engine::Component {
  public:
    engine::Ref<Station> nextStation;      // the next station along the route
    bool isActive = true;                  // the player car stops here only while this is true
    engine::Ref<engine::Object> pasanger;  // the passenger waiting here; none where nobody boards

    // Called by the player car when it stops here: sends the waiting passenger to the car and
    // serves no more. A station without a passenger stays active.
    void SpawnPasanger();

    engine::Object* getSpawnPoint() const { return spawnPoint.get(); }

    static void describe(engine::TypeBuilder<Station>& type);

  private:
    // Where a passenger whose ride ends here walks after getting off; only its position is used.
    engine::Ref<engine::Object> spawnPoint;
};

}  // namespace moltrip
