#pragma once
// The ad mediation: the level's banner and its interstitials, shown through whatever ad network the
// world has (its AdNetworkClient service). It lives on an object of its own that survives scene loads.
//
// A request for an interstitial (the game asks at every run end) is held, never shown over the moment
// itself: it is shown at the next break in play, which the scene marks with an AdBreak (the run's won
// or lose panel is up, the next level's menu opens). At that break it is shown only if
//   - no full-screen ad (another interstitial, the game's own rewarded video) shows now,
//   - the world's InterstitialPacing, the game's rule of how often, allows it (none: always),
//   - the network has one loaded (otherwise a new one is asked for).
// Requests made while one is held are the same run end (a crash with several collisions).
// Without an ad network every operation is accepted and shows nothing.

#include <functional>
#include <memory>
#include <optional>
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
};

// What the mediation knows when a held interstitial meets a break in play. Times are game seconds,
// so pauses and the full-screen ads themselves do not count.
struct InterstitialMoment {
    int runEnds = 0;                // run ends since launch, the held one included
    double secondsSinceLaunch = 0;  // since the world began
    // Since a full-screen ad (an interstitial, or the game's rewarded video) last closed; none before
    // the first.
    std::optional<double> secondsSinceFullScreenAd;
};

// How often interstitials may show: the game's policy, set as a World service.
class InterstitialPacing {
  public:
    virtual ~InterstitialPacing() = default;
    virtual bool allows(const InterstitialMoment& moment) const = 0;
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

    // Asks for an interstitial at a run end. It is held until the next breakInPlay(), which shows it
    // or lets it go (see above). onClosed runs when the ad closes, or when it is let go; a request
    // made while one is held replaces its onClosed, the earlier one runs at once.
    void showInterstitial(std::function<void()> onClosed = {});
    bool interstitialHeld() const { return held_; }
    bool interstitialShowing() const { return showing_; }
    int runEnds() const { return runEnds_; }

    // A break in play: a held interstitial is shown now if the pacing allows it. Returns whether one was.
    bool breakInPlay();

  protected:
    void onUpdate() override;

  private:
    AdNetworkClient* client() const;
    void requestInterstitial(AdNetworkClient& client);
    bool fullScreenShowing() const;
    bool screenShowsFullScreenAd() const;
    bool pacingAllows() const;

    AdMediationSettings settings_;
    bool initialised_ = false;
    std::shared_ptr<InterstitialAd> interstitial_;
    std::shared_ptr<BannerAd> banner_;
    AdPosition bannerPosition_ = AdPosition::bottom;
    BannerSize bannerSize_ = BannerSize::smartBanner;
    bool held_ = false;
    int runEnds_ = 0;
    bool showing_ = false;
    bool screenWasFullScreen_ = false;
    bool fullScreenClosedBefore_ = false;
    double lastClosedAt_ = 0;             // game seconds
    std::function<void()> heldOnClosed_;  // for the held request
    std::function<void()> onClosed_;      // for the interstitial that shows
};

}  // namespace engine
