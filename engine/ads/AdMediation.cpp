#include "engine/ads/AdMediation.h"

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

bool AdMediation::fullScreenShowing() const {
    if (showing_) return true;
    const auto* screen = world().findService<AdScreen>();
    return screen && screen->state().fullScreen != FullScreenAd::none;
}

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

bool AdMediation::showInterstitial(std::function<void()> onClosed) {
    initialise();
    AdNetworkClient* network = client();
    bool shown = false;
    if (network && !fullScreenShowing()) {
        const bool tooSoon = shownBefore_ && world().time() - lastClosedAt_ <
                                                 static_cast<double>(settings_.minimumInterstitialInterval);
        if (!tooSoon) {
            if (interstitial_ && interstitial_->isLoaded()) {
                interstitial_->show();
                shown = true;
            } else if (interstitial_) {
                interstitial_->load(network->buildRequest());  // not loaded yet, or the last load had no ad
            }
        }
    }
    if (!shown) {
        if (onClosed) onClosed();
        return false;
    }
    showing_ = true;
    onClosed_ = std::move(onClosed);
    return true;
}

void AdMediation::onUpdate() {
    if (!showing_) return;
    // The ad is over once the screen shows no full-screen ad; a network with no screen closes at once.
    const auto* screen = world().findService<AdScreen>();
    if (screen && screen->state().fullScreen != FullScreenAd::none) return;
    showing_ = false;
    shownBefore_ = true;
    lastClosedAt_ = world().time();
    if (AdNetworkClient* network = client()) requestInterstitial(*network);
    if (auto done = std::move(onClosed_)) {
        onClosed_ = nullptr;
        done();
    }
}

}  // namespace engine
