#include "game/passengers/Station.h"

#include "game/passengers/Pasanger.h"

namespace moltrip {

void Station::describe(engine::TypeBuilder<Station>& type) {
    type.field("nextStation", &Station::nextStation)
        .field("isActive", &Station::isActive)
        .field("pasanger", &Station::pasanger)
        .field("spawnPoint", &Station::spawnPoint);
}

void Station::SpawnPasanger() {
    if (!isActive) return;
    if (!pasanger) return;
    Pasanger* waiting = pasanger->getComponent<Pasanger>();
    if (!waiting) return;  // not a passenger: a level mistake the level checker reports
    waiting->GoToPlayer();
    // A route that ends here without a next stop, or a next stop without a spawn point, is a level
    // mistake the level checker reports; the passenger then has nowhere to walk after its ride and
    // stays where it gets off, instead of the game crashing.
    if (Station* next = nextStation.get()) waiting->destination = next->spawnPoint;
    isActive = false;
}

}  // namespace moltrip
