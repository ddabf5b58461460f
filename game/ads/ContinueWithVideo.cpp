#include "game/ads/ContinueWithVideo.h"

#include "game/ads/ServicesManager.h"

namespace moltrip {

void ContinueWithVideo::describe(engine::TypeBuilder<ContinueWithVideo>& type) {
    type.field("text", &ContinueWithVideo::text, engine::required)
        .field("noVideoText", &ContinueWithVideo::noVideoText)
        .field("messageSeconds", &ContinueWithVideo::messageSeconds, engine::atLeast(0))
        .method("Show", &ContinueWithVideo::Show)
        .delayedCall("RestoreText", &ContinueWithVideo::RestoreText);
}

void ContinueWithVideo::Show() {
    ServicesManager* service = ServicesManager::instance.get();
    if (service && service->rewardedVideoReady()) {
        service->ShowRewardedVideoAdAdmob();
        return;
    }
    if (ownText_.empty()) ownText_ = text->text;
    text->setText(noVideoText);
    cancelInvoke("RestoreText");  // a second tap keeps the message up from that tap on
    invoke("RestoreText", messageSeconds);
}

void ContinueWithVideo::RestoreText() {
    if (ownText_.empty()) return;
    text->setText(std::move(ownText_));
    ownText_.clear();
}

// The panel went away (a restart, a continue): it shows the button's own label when it comes back.
void ContinueWithVideo::onDisable() {
    cancelInvoke("RestoreText");
    RestoreText();
}

}  // namespace moltrip
