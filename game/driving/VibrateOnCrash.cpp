/*
 * On each collision, asks the platform for one vibration of the configured strength and length,
 * provided the setting is on.
 */
#include "game/driving/VibrateOnCrash.h"

#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/store/KeyValueStore.h"
#include "game/screens/Settings.h"

namespace moltrip {

void VibrateOnCrash::describe(engine::TypeBuilder<VibrateOnCrash>& type) {
    type.field("strength", &VibrateOnCrash::strength, engine::between(0, 1))
        .field("milliseconds", &VibrateOnCrash::milliseconds, engine::atLeast(0));
}

void VibrateOnCrash::onCollisionBegin(const engine::Collision&) {
    // Where nothing runs the platform (bare tests) there is nothing to vibrate.
    auto* haptics = world().findService<engine::Haptics>();
    // The setting is read at every crash, so a change applies from the next one. The store is not
    // consulted without haptics.
    if (haptics && settings::isOn(world().service<engine::KeyValueStore>(), settings::kVibration))
        haptics->vibrate(strength, milliseconds);
}

}  // namespace moltrip
