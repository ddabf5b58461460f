#pragma once
// The game's own client of the ad network: it prepares one interstitial and one rewarded video when
// it starts, shows a banner on request, and turns a watched video's reward into the continuation of
// a lost run. It survives scene loads once started.

#include <memory>
#include <string>

#include "engine/ads/AdNetworkClient.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class ServicesManager : public engine::Component {
  public:
    static engine::Ref<ServicesManager> instance;  // the service created most recently

    bool enableTestMode = false;  // clears the three unit ids before anything is requested
    std::string appID;            // given to the network at initialisation
    std::string bannerID;
    std::string interstitialID;
    std::string rewardedVideoAdsID;
    std::shared_ptr<engine::BannerAd> bannerView;  // none until InitializeBannerAdmob
    std::shared_ptr<engine::InterstitialAd> interstitial;
    engine::RewardedVideoAd* rewardBasedVideo = nullptr;  // the network's single rewarded video

    void InitializeAdmob();
    void ShowInterstitialAdmob();
    void ShowRewardedVideoAdAdmob();
    // Whether ShowRewardedVideoAdAdmob would show a video now.
    bool rewardedVideoReady() const { return rewardBasedVideo && rewardBasedVideo->isLoaded(); }
    void InitializeBannerAdmob();
    void ShowBannerAdmob();
    void DestroyBannerAdmob();
    void HandleRewardBasedVideoRewarded(engine::RewardedVideoAd& sender, const engine::AdReward& reward);
    // Named for a second ad network; they do nothing.
    void InitializeOrvexAds() {}
    void ShowInterstitialOrvexAds() {}
    void ShowRewardedVideoOrvexAds() {}
    void ShowBannerOrvexAds() {}

    static void describe(engine::TypeBuilder<ServicesManager>& type);

    ServicesManager() = default;
    ServicesManager(const ServicesManager& other);
    ~ServicesManager() override;

  protected:
    void onCreate() override { instance = engine::refTo(*this); }
    void onStart() override;

  private:
    engine::AdNetworkClient& client() const;
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void RequestBanner();
};

}  // namespace moltrip
