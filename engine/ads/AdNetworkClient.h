#pragma once
// The ad network, as the game's ad service uses it: initialisation, one interstitial per unit id,
// the network's single rewarded video with its reward notification, and banners.
//
// Ads load in the background: a load returns at once and isLoaded() turns true later, or never when
// the network has no ad to give (no fill). Reward notifications always reach their handlers on the
// main thread, from the frame loop, whatever thread the network learnt of them on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What is asked of the network with each load. The game asks for plain ads: no keywords, no test
// devices, no extras, so the request carries nothing yet.
struct AdRequest {};

struct AdReward {
    std::string type;  // the network's name for it ("coins")
    double amount = 0;
};

enum class BannerSize {
    standard,     // 320 x 50 points
    smartBanner,  // the full width of the screen, 50 points high on a phone
};

enum class AdPosition { bottom, top };

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad over the game; does nothing when it is not loaded. One load, one showing.
    virtual void show() = 0;
};

class RewardedVideoAd {
  public:
    using RewardHandler = std::function<void(RewardedVideoAd& sender, const AdReward& reward)>;

    virtual ~RewardedVideoAd() = default;
    // Each subscription is called once for every reward. The owner names the subscription, so that
    // unsubscribing removes exactly that owner's handlers.
    virtual void subscribeRewarded(const void* owner, RewardHandler handler) = 0;
    virtual void unsubscribeRewarded(const void* owner) = 0;
    virtual void load(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded video; its reward comes when it has been watched to the end.
    virtual void show() = 0;
};

class BannerAd {
  public:
    virtual ~BannerAd() = default;
    virtual void load(const AdRequest& request) = 0;
    // The banner appears once it is loaded and shown; a destroyed banner never appears again.
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class AdNetworkClient {
  public:
    virtual ~AdNetworkClient() = default;
    // May be called again; a later call changes nothing that was set up.
    virtual void initialise(const std::string& appId) = 0;
    virtual AdRequest buildRequest() const { return {}; }
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    // The same object on every call.
    virtual RewardedVideoAd& rewardedVideo() = 0;
    virtual std::shared_ptr<BannerAd> createBanner(const std::string& unitId, BannerSize size,
                                                   AdPosition position) = 0;
};

// Application and unit ids are account secrets: logs show only their length and last four characters.
std::string maskedAdId(std::string_view id);

}  // namespace engine
