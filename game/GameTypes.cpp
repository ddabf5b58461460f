/*
 * Fills the registry it is given with the game's component classes, each under a string that
 * spells the class's own C++ name. A single function does this in one straight run of add calls
 * and keeps no state, so everything it produces ends up in the caller's registry. The class is the
 * template argument and the name is a separate string, so the compiler does not check that the two
 * agree.
 */
#include "game/GameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/ads/ContinueWithVideo.h"
#include "game/ads/ServicesManager.h"
#include "game/driving/CameraFollow.h"
#include "game/driving/EngineIdleOnCrash.h"
#include "game/driving/PlayerController.h"
#include "game/driving/SkidMarks.h"
#include "game/driving/SkidSound.h"
#include "game/driving/VibrateOnCrash.h"
#include "game/garage/CarPlace.h"
#include "game/garage/UICarChoose.h"
#include "game/garage/UICarPicManager.h"
#include "game/garage/UICarPrice.h"
#include "game/garage/UIMoney.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/Loader.h"
#include "game/levels/UIRestartTimer.h"
#include "game/passengers/AudioManager.h"
#include "game/passengers/FlyToRunMoney.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/PasangerPhrase.h"
#include "game/passengers/PhrasesManager.h"
#include "game/passengers/Station.h"
#include "game/passengers/StationManager.h"
#include "game/passengers/UIPasangerCounter.h"
#include "game/passengers/UIPickUpMessage.h"
#include "game/passengers/UIProgressBars.h"
#include "game/screens/RunMoneyCounter.h"
#include "game/screens/SettingToggle.h"
#include "game/screens/UIManager.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/ClearWreck.h"
#include "game/traffic/CrossingHint.h"
#include "game/traffic/DestroyOnEnter.h"
#include "game/traffic/DestroyOverTime.h"
#include "game/traffic/DisableFollowerOnCrash.h"
#include "game/traffic/Pin.h"
#include "game/traffic/TrafficWarnings.h"

namespace moltrip {

// The registry is borrowed for the call and filled in place. It has to be filled before anything
// looks one of these names up in it. A new component needs two edits here, its header above and
// its add line below.
void registerGameTypes(engine::TypeRegistry& registry) {
    // driving
    registry.add<PlayerController>("PlayerController");
    registry.add<CameraFollow>("CameraFollow");
    registry.add<VibrateOnCrash>("VibrateOnCrash");
    registry.add<SkidSound>("SkidSound");
    registry.add<SkidMarks>("SkidMarks");
    registry.add<EngineIdleOnCrash>("EngineIdleOnCrash");
    // passengers
    registry.add<Station>("Station");
    registry.add<StationManager>("StationManager");
    // The string is spelled exactly as the class is. Respelling one does not change the other, and
    // a scene file has to use the registered letters.
    registry.add<Pasanger>("Pasanger");
    registry.add<AudioManager>("AudioManager");
    registry.add<PhrasesManager>("PhrasesManager");
    registry.add<PasangerPhrase>("PasangerPhrase");
    registry.add<UIPickUpMessage>("UIPickUpMessage");
    registry.add<FlyToRunMoney>("FlyToRunMoney");
    registry.add<UIProgressBars>("UIProgressBars");
    registry.add<UIPasangerCounter>("UIPasangerCounter");
    // traffic
    registry.add<DisableFollowerOnCrash>("DisableFollowerOnCrash");
    registry.add<DestroyOverTime>("DestroyOverTime");
    registry.add<ClearWreck>("ClearWreck");
    registry.add<CarSpawner>("CarSpawner");
    registry.add<DestroyOnEnter>("DestroyOnEnter");
    registry.add<Pin>("Pin");
    registry.add<TrafficWarnings>("TrafficWarnings");
    // levels
    registry.add<GameManager>("GameManager");
    registry.add<LevelLoader>("LevelLoader");
    registry.add<Loader>("Loader");
    registry.add<UIRestartTimer>("UIRestartTimer");
    // screens
    registry.add<UIManager>("UIManager");
    registry.add<SettingToggle>("SettingToggle");
    // Grouped with the screens here, although its header comes from game/traffic.
    registry.add<CrossingHint>("CrossingHint");
    registry.add<RunMoneyCounter>("RunMoneyCounter");
    // garage
    registry.add<UICarPicManager>("UICarPicManager");
    registry.add<UICarChoose>("UICarChoose");
    registry.add<UIMoney>("UIMoney");
    registry.add<UICarPrice>("UICarPrice");
    registry.add<CarPlace>("CarPlace");
    // ads
    registry.add<ServicesManager>("ServicesManager");
    // Its Show reaches the ad service through ServicesManager::instance, not through this table,
    // so the order of these two entries does not link them.
    registry.add<ContinueWithVideo>("ContinueWithVideo");
}

}  // namespace moltrip
