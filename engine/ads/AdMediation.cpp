#include "engine/ads/AdMediation.h"

#include <utility>

#include "engine/ads/AdScreen.h"
#include "engine/core/World.h"

namespace engine {

AdMediation* AdMediation::instance(World& world) {
    // Searched for rather than kept in a static, so each world (and each test) has its own.
    for (const auto& root : world.roots())
        if (root->survivesSceneLoad() && !root->removalPending())
            if (auto* mediation = root->getComponent<AdMediation>()) return mediation;
    Object& object = world.createObject("Ad mediation");
    object.setSurvivesSceneLoad(true);
    return &object.addComponent<AdMediation>();
}

AdNetworkClient* AdMediation::client() const { return world().findService<AdNetworkClient>(); }

bool AdMediation::fullScreenShowing() const { return showing_ || screenShowsFullScreenAd(); }

void AdMediation::initialise() {
    if (initialised_) return;
    AdNetworkClient* network = client();
    if (!network) return;  // asked again at the next level, by when the app may have set one
    if (const auto* settings = world().findService<AdMediationSettings>()) settings_ = *settings;
    initialised_ = true;
    network->initialise(settings_.appId);
    requestInterstitial(*network);
}

void AdMediation::requestInterstitial(AdNetworkClient& network) {
    interstitial_ = network.createInterstitial(settings_.interstitialUnitId);
    interstitial_->load(network.buildRequest());
}

void AdMediation::showBanner(AdPosition position, BannerSize size) {
    initialise();
    AdNetworkClient* network = client();
    if (!network) return;
    if (banner_ && (position != bannerPosition_ || size != bannerSize_)) {
        banner_->destroy();
        banner_.reset();
    }
    if (!banner_) {
        banner_ = network->createBanner(settings_.bannerUnitId, size, position);
        bannerPosition_ = position;
        bannerSize_ = size;
        banner_->load(network->buildRequest());
    }
    banner_->show();
}

void AdMediation::showInterstitial(std::function<void()> onClosed) {
    initialise();
    if (!held_) ++runEnds_;  // later requests before the break belong to the same run end
    held_ = true;
    if (auto earlier = std::exchange(heldOnClosed_, std::move(onClosed))) earlier();
}

bool AdMediation::pacingAllows() const {
    if (fullScreenShowing()) return false;
    const auto* pacing = world().findService<InterstitialPacing>();
    if (!pacing) return true;
    InterstitialMoment moment;
    moment.runEnds = runEnds_;
    moment.secondsSinceLaunch = world().time();
    if (fullScreenClosedBefore_) moment.secondsSinceFullScreenAd = world().time() - lastClosedAt_;
    return pacing->allows(moment);
}

bool AdMediation::breakInPlay() {
    if (!held_) return false;
    held_ = false;
    AdNetworkClient* network = client();
    bool shown = false;
    if (network && pacingAllows()) {
        if (interstitial_ && interstitial_->isLoaded()) {
            interstitial_->show();
            shown = true;
        } else if (interstitial_) {
            interstitial_->load(network->buildRequest());  // not loaded yet, or the last load had no ad
        }
    }
    auto onClosed = std::exchange(heldOnClosed_, nullptr);
    if (!shown) {
        if (onClosed) onClosed();
        return false;
    }
    showing_ = true;
    onClosed_ = std::move(onClosed);
    return true;
}

bool AdMediation::screenShowsFullScreenAd() const {
    const auto* screen = world().findService<AdScreen>();
    return screen && screen->state().fullScreen != FullScreenAd::none;
}

void AdMediation::onUpdate() {
    // Every full-screen ad counts for the interval, the game's own rewarded video too.
    const bool fullScreen = screenShowsFullScreenAd();
    if (screenWasFullScreen_ && !fullScreen) {
        fullScreenClosedBefore_ = true;
        lastClosedAt_ = world().time();
    }
    screenWasFullScreen_ = fullScreen;
    if (!showing_ || fullScreen) return;
    // Ours is over (a network with no screen closes at once).
    showing_ = false;
    fullScreenClosedBefore_ = true;
    lastClosedAt_ = world().time();
    if (AdNetworkClient* network = client()) requestInterstitial(*network);
    if (auto done = std::exchange(onClosed_, nullptr)) done();
}

}  // namespace engine
