/*
 * Counts the passengers at start and puts that many copies of the divider template under this
 * object.
 */
#include "game/passengers/UIPasangerCounter.h"

#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/passengers/Pasanger.h"

namespace moltrip {

void UIPasangerCounter::describe(engine::TypeBuilder<UIPasangerCounter>& type) {
    type.field("divisor", &UIPasangerCounter::divisor, engine::required);
}

void UIPasangerCounter::onStart() {
    // Taken once, so passengers added later get no mark.
    const auto count = world().findAll<Pasanger>().size();
    for (std::size_t i = 0; i < count; ++i) engine::instantiate(world(), *divisor, &object());
}

}  // namespace moltrip
