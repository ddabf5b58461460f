#pragma once
// The ad mediation: the level's banner and its interstitials, shown through whatever ad network the
// world has (its AdNetworkClient service). It lives on an object of its own that survives scene loads.
//
// An interstitial asked for while a full-screen ad shows, or sooner than the minimum interval after
// the last one closed, is skipped, so a crash with several collisions shows one ad. Without an ad
// network every operation is accepted and shows nothing.

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdNetworkClient.h"
#include "engine/core/Component.h"

namespace engine {

class World;

// Set by the app as a World service before the first level opens; defaults apply without it.
// The ids are account secrets: never logged.
struct AdMediationSettings {
    std::string appId;
    std::string bannerUnitId;
    std::string interstitialUnitId;
    float minimumInterstitialInterval = 30;  // game seconds from the close of one interstitial to the next
};

class AdMediation : public Component {
public:
    // The world's one mediation, made with its object on first use. Never null.
    static AdMediation* instance(World& world);

    // Initialises the network and prepares an interstitial. Each level asks again; later calls are
    // accepted and change nothing.
    void initialise();
    bool initialised() const { return initialised_; }

    // Shows the banner; asked again, it shows the same banner (a new one only for another size or edge).
    void showBanner(AdPosition position = AdPosition::bottom, BannerSize size = BannerSize::smartBanner);

    // Shows the prepared interstitial, unless it is skipped (see above, or none is loaded: then a new
    // one is asked for). onClosed runs when the ad closes, or at once when nothing is shown.
    // Returns whether an ad was shown.
    bool showInterstitial(std::function<void()> onClosed = {});
    bool interstitialShowing() const { return showing_; }

protected:
    void onUpdate() override;

private:
    AdNetworkClient* client() const;
    void requestInterstitial(AdNetworkClient& client);
    bool fullScreenShowing() const;

    AdMediationSettings settings_;
    bool initialised_ = false;
    std::shared_ptr<InterstitialAd> interstitial_;
    std::shared_ptr<BannerAd> banner_;
    AdPosition bannerPosition_ = AdPosition::bottom;
    BannerSize bannerSize_ = BannerSize::smartBanner;
    bool showing_ = false;
    bool shownBefore_ = false;
    double lastClosedAt_ = 0;  // game seconds
    std::function<void()> onClosed_;
};

}  // namespace engine
