/*
 * Makes the scene's station marker reachable through a static reference at creation.
 */
#include "game/passengers/StationManager.h"

namespace moltrip {

engine::Ref<StationManager> StationManager::instance;

void StationManager::onCreate() { instance = engine::refTo(*this); }

}  // namespace moltrip
