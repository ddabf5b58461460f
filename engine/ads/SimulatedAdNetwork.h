#pragma once
// A stand-in ad network that shows its own test ads: for desktop play, headless runs and tests, and
// behind both the game's ad service and the ad mediation.
//
// Loads complete after a short while with an ad (fill) or without (no fill). An interstitial can be
// closed by a tap once a short countdown has run; a rewarded video grants its reward when it has run
// to its end. While either shows, the game is paused (World time scale 0) and it resumes with the
// time scale it had when the ad closes. Countdowns run on real time from the clock, since game
// time stands still meanwhile; a headless run passes a clock that follows its frames.
//
// The app adds it to the world as a system and sets it as the AdNetworkClient and AdScreen services.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetworkClient.h"
#include "engine/ads/AdScreen.h"
#include "engine/core/World.h"

namespace engine {

struct SimulatedAdSettings {
    bool fill = true;                  // false: every load ends without an ad
    bool closesAtOnce = false;         // full-screen ads close on the next frame; videos count as watched
    double loadSeconds = 0.5;          // real seconds from a load to its result; 0: the next frame
    double closeCountdownSeconds = 3;  // real seconds before a tap closes an interstitial or a video
    double videoSeconds = 10;  // real seconds a rewarded video runs; closing it sooner forfeits the reward
    AdReward reward{"coins", 1};
};

class SimulatedAdNetwork : public AdNetworkClient, public AdScreen, public WorldSystem {
  public:
    // Real seconds that never go back.
    using Clock = std::function<double()>;
    static Clock steadyClock();

    // A banner's size in reference pixels of the 720 x 1280 layout (a phone of 360 x 640 points).
    static float bannerWidth(BannerSize size);
    static float bannerHeight(BannerSize size);

    explicit SimulatedAdNetwork(World& world, SimulatedAdSettings settings = {}, Clock clock = steadyClock());
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // Fill, countdowns and the rest may be changed at any time; they apply from the next event.
    SimulatedAdSettings& settings();

    // How the game is paused while a full-screen ad shows. By default the network sets the World's
    // time scale to 0 and gives the old one back on close. An app whose pause control owns the time
    // scale (focus loss, the player's pause) passes a handler instead, told true on open and false on
    // close, so two owners never restore each other's saved scale.
    void setPauseHandler(std::function<void(bool adShowing)> handler);

    // ---- AdNetworkClient
    void initialise(const std::string& appId) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    RewardedVideoAd& rewardedVideo() override;
    std::shared_ptr<BannerAd> createBanner(const std::string& unitId, BannerSize size,
                                           AdPosition position) override;

    // ---- AdScreen
    AdScreenState state() const override;
    bool tap() override;

    // ---- the frame: loads finish, countdowns run, ads close, rewards reach their handlers
    void beginFrame(World& world) override;

    // Grants a reward as a network thread would; any thread. The handlers run in the next beginFrame.
    void postReward(const AdReward& reward);

    // What the client was asked, in order, for tests of the code that uses it. Unit and app ids are
    // kept here as given (memory only; they are never logged).
    struct Request {
        std::string
            operation;  // "initialise", "createInterstitial", "loadInterstitial", "loadRewardedVideo",
                        // "createBanner", "loadBanner", "showInterstitial", "showRewardedVideo"
        std::string id;
    };
    const std::vector<Request>& requests() const;
    int initialiseCount() const;

  private:
    struct Core;  // shared with the ad objects, which may outlive the network
    std::shared_ptr<Core> core_;
};

}  // namespace engine
