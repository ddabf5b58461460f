#pragma once
// The saved keys: every value a 32-bit signed integer in the saved store.

#include <string>

namespace moltrip::keys {

inline constexpr const char* kMoney = "Money";          // the saved money, default 0
inline constexpr const char* kLastLevel = "LastLevel";  // build index of the level opened last, default 1
inline constexpr const char* kCarId = "Car ID";         // index of the chosen car, default 0
// 1 once the player has let go while the crossing hint ("Let go to wait!") showed, so that it shows
// no more; default 0.
inline constexpr const char* kCrossingHintSeen = "CrossingHint";

// "CarButton" followed by the car index in decimal digits: 0 locked, 1 owned, 3 chosen; default 0.
inline std::string carButton(int carIndex) { return "CarButton" + std::to_string(carIndex); }

// The car states the garage writes under carButton(i). 2 is never written.
inline constexpr int carLocked = 0;
inline constexpr int carOwned = 1;
inline constexpr int carChosen = 3;

}  // namespace moltrip::keys
