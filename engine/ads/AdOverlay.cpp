/*
 * Turns the ad screen's current state into visible parts and text, keeping no copy of it between
 * calls. Start, update and taps all go through the same refresh, so the result of a tap shows
 * without waiting for the next update.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/ads/AdBreak.h"
#include "engine/ads/AdScreen.h"
#include "engine/core/World.h"

namespace engine {

void AdOverlay::describe(TypeBuilder<AdOverlay>& type) {
    type.field("banner", &AdOverlay::banner)
        .field("fullScreen", &AdOverlay::fullScreen)
        .field("title", &AdOverlay::title)
        .field("countdown", &AdOverlay::countdown)
        .method("Tap", &AdOverlay::Tap);
}

void registerAdsTypes(TypeRegistry& registry) {
    registry.add<AdOverlay>("AdOverlay");
    registry.add<AdBreak>("AdBreak");
}

void AdOverlay::Tap() {
    if (auto* screen = world().findService<AdScreen>()) screen->tap();
    refresh();
}

void AdOverlay::refresh() {
    const AdScreen* screen = world().findService<AdScreen>();
    // With no service the default state stands in, which hides both strip and card.
    const AdScreenState state = screen ? screen->state() : AdScreenState{};
    // Set before the early returns below, so the strip stays right without a card; a top banner
    // leaves it hidden.
    if (Object* strip = banner.get())
        strip->setActive(state.bannerShown && state.bannerPosition == AdPosition::bottom);
    Object* card = fullScreen.get();
    if (!card) return;
    card->setActive(state.fullScreen != FullScreenAd::none);
    if (state.fullScreen == FullScreenAd::none) return;
    if (Label* t = title.get())
        t->setText(state.fullScreen == FullScreenAd::rewardedVideo ? "Rewarded video" : "Advertisement");
    if (Label* c = countdown.get()) {
        // The wait for the reward takes precedence over the close countdown. Rounding up makes 2.1
        // seconds read 3 and the last fraction read 1, never 0.
        if (state.fullScreen == FullScreenAd::rewardedVideo && !state.rewardEarned &&
            state.videoSecondsLeft > 0) {
            c->setText("Reward in " + std::to_string(static_cast<int>(std::ceil(state.videoSecondsLeft))) +
                       " s");
        } else if (state.closeCountdown > 0) {
            c->setText("Close in " + std::to_string(static_cast<int>(std::ceil(state.closeCountdown))) +
                       " s");
        } else {
            c->setText("Tap to close");
        }
    }
}

}  // namespace engine
