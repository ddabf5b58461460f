/*
 * Connects the game to the ad network client: it requests an interstitial and a rewarded video at
 * start, shows them when asked, and turns the video's reward into a continued run. The requests
 * come from InitializeAdmob, while the show methods check that an ad is ready and otherwise do
 * nothing. Banners take a separate path, InitializeBannerAdmob first and ShowBannerAdmob after it.
 * The service holds the interstitial and banner it creates but only points to the client's
 * rewarded video.
 */
#include "game/ads/ServicesManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/levels/GameManager.h"

namespace moltrip {

engine::Ref<ServicesManager> ServicesManager::instance;

void ServicesManager::describe(engine::TypeBuilder<ServicesManager>& type) {
    type.field("enableTestMode", &ServicesManager::enableTestMode)
        .field("appID", &ServicesManager::appID)
        .field("bannerID", &ServicesManager::bannerID)
        .field("interstitialID", &ServicesManager::interstitialID)
        .field("rewardedVideoAdsID", &ServicesManager::rewardedVideoAdsID)
        .method("InitializeAdmob", &ServicesManager::InitializeAdmob)
        .method("ShowInterstitialAdmob", &ServicesManager::ShowInterstitialAdmob)
        .method("ShowRewardedVideoAdAdmob", &ServicesManager::ShowRewardedVideoAdAdmob)
        .method("InitializeBannerAdmob", &ServicesManager::InitializeBannerAdmob)
        .method("ShowBannerAdmob", &ServicesManager::ShowBannerAdmob)
        .method("DestroyBannerAdmob", &ServicesManager::DestroyBannerAdmob)
        .method("InitializeOrvexAds", &ServicesManager::InitializeOrvexAds)
        .method("ShowInterstitialOrvexAds", &ServicesManager::ShowInterstitialOrvexAds)
        .method("ShowRewardedVideoOrvexAds", &ServicesManager::ShowRewardedVideoOrvexAds)
        .method("ShowBannerOrvexAds", &ServicesManager::ShowBannerOrvexAds);
}

// A copy has the settings, none of the ads.
ServicesManager::ServicesManager(const ServicesManager& other)
    : engine::Component(other),
      enableTestMode(other.enableTestMode),
      appID(other.appID),
      bannerID(other.bannerID),
      interstitialID(other.interstitialID),
      rewardedVideoAdsID(other.rewardedVideoAdsID) {}

// The handler captures this service's address, so it must be removed before the object is gone.
// The pointer is null if no video was ever requested.
ServicesManager::~ServicesManager() {
    // The rewarded video outlives this service; its handler must not.
    if (rewardBasedVideo) rewardBasedVideo->unsubscribeRewarded(this);
}

engine::AdNetworkClient& ServicesManager::client() const {
    return world().service<engine::AdNetworkClient>();
}

void ServicesManager::onStart() {
    // Scene loads leave the object in place, so ads requested here can still be shown in later
    // scenes.
    object().setSurvivesSceneLoad(true);
    // The ids have to change before InitializeAdmob, because its requests read them.
    if (enableTestMode) {
        bannerID.clear();
        interstitialID.clear();
        rewardedVideoAdsID.clear();
    }
    InitializeAdmob();
}

void ServicesManager::InitializeAdmob() {
    // The client is initialised before either request uses it.
    client().initialise(appID);
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void ServicesManager::RequestInterstitial() {
    // Assigning here replaces an interstitial kept from an earlier call.
    interstitial = client().createInterstitial(interstitialID);
    interstitial->load(client().buildRequest());
}

void ServicesManager::RequestRewardBasedVideo() {
    // Borrowed from the client, not created here, which is why the destructor unsubscribes and
    // does not delete.
    rewardBasedVideo = &client().rewardedVideo();
    // Subscribed before the load, with this as the key that the destructor later uses to remove
    // the handler.
    rewardBasedVideo->subscribeRewarded(
        this, [this](engine::RewardedVideoAd& sender, const engine::AdReward& reward) {
            HandleRewardBasedVideoRewarded(sender, reward);
        });
    rewardBasedVideo->load(client().buildRequest(), rewardedVideoAdsID);
}

void ServicesManager::RequestBanner() {
    // An earlier banner is dropped, not destroyed.
    bannerView = client().createBanner(bannerID, engine::BannerSize::standard, engine::AdPosition::bottom);
    bannerView->load(client().buildRequest());
}

void ServicesManager::ShowInterstitialAdmob() {
    // An interstitial that is still loading is skipped, not waited for, so play goes on without
    // it.
    if (interstitial && interstitial->isLoaded()) {
        engine::Log::info("Interstitial was loaded succesfully!");
        interstitial->show();
    }
}

void ServicesManager::ShowRewardedVideoAdAdmob() {
    if (rewardedVideoReady()) {
        engine::Log::info("Rewarded was loaded succesfully!");
        rewardBasedVideo->show();
    }
}

// Needed before ShowBannerAdmob has any effect, since InitializeAdmob requests no banner.
void ServicesManager::InitializeBannerAdmob() {
    client().initialise(appID);
    RequestBanner();
}

void ServicesManager::ShowBannerAdmob() {
    if (bannerView) bannerView->show();
}

void ServicesManager::DestroyBannerAdmob() {
    if (bannerView) bannerView->destroy();
}

void ServicesManager::HandleRewardBasedVideoRewarded(engine::RewardedVideoAd&, const engine::AdReward&) {
    // The reward's kind and amount grant nothing else: the run goes on from the crash.
    GameManager::instance->ContinueDueAds();
}

}  // namespace moltrip
