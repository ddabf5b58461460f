#include "game/ads/ContinueWithVideo.h"

#include "game/ads/ServicesManager.h"

namespace moltrip {

void ContinueWithVideo::describe(engine::TypeBuilder<ContinueWithVideo>& type) {
    type.method("Show", &ContinueWithVideo::Show);
}

void ContinueWithVideo::Show() {
    if (ServicesManager* service = ServicesManager::instance.get()) service->ShowRewardedVideoAdAdmob();
}

}  // namespace moltrip
