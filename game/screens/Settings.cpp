/*
 * Reads and writes on/off settings as integers in the key-value store, and carries the sound
 * setting over to the audio system.
 */
#include "game/screens/Settings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

namespace moltrip::settings {

bool isOn(const engine::KeyValueStore& store, std::string_view setting) {
    return store.readInt(setting, 1) != 0;
}

void set(engine::KeyValueStore& store, std::string_view setting, bool on) {
    store.writeInt(setting, on ? 1 : 0);
}

void applySound(engine::World& world) {
    auto* audio = world.system<engine::AudioSystem>();
    auto* store = world.findService<engine::KeyValueStore>();
    // Muted is the inverse of the setting. A world lacking the audio system or the store is left
    // unchanged.
    if (audio && store) audio->setMuted(!isOn(*store, kSound));
}

}  // namespace moltrip::settings
