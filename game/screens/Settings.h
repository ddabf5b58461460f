#pragma once
// The player's two settings on the menu, each a saved key of its own beside the game's keys:
// 1 on (the default for a key never saved), 0 off.

#include <string_view>

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace moltrip::settings {

inline constexpr const char* kSound = "Sound";          // every sound heard, or none
inline constexpr const char* kVibration = "Vibration";  // a short vibration when the player car crashes

// Any saved value but 0 reads as on.
bool isOn(const engine::KeyValueStore& store, std::string_view setting);
void set(engine::KeyValueStore& store, std::string_view setting, bool on);

// Mutes or unmutes the world's sound to the saved "Sound" setting; nothing without a sound system.
void applySound(engine::World& world);

}  // namespace moltrip::settings
