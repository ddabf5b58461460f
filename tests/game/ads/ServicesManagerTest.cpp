// The ad service in the boot scene: what it asks of the network, and the reward that continues a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/paths/PathFollower.h"
#include "game/ads/ServicesManager.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

std::vector<std::string> idsOf(const testing::GameHarness& game, const std::string& operation) {
    std::vector<std::string> ids;
    for (const auto& r : const_cast<testing::GameHarness&>(game).runtime().ads().requests())
        if (r.operation == operation) ids.push_back(r.id);
    return ids;
}

TEST(AdService, StartsWithTheAppIdAnInterstitialAndAVideoAndSurvivesTheLevelLoad) {
    testing::GameHarness game;
    game.open(0);
    game.frames(2);  // the boot scene opens level 1
    ServicesManager* service = ServicesManager::instance.get();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(game.world().sceneIndex(), 1);
    EXPECT_TRUE(service->object().survivesSceneLoad());
    // The service's own requests come first; the level's ad mediation makes its own after them.
    ASSERT_FALSE(idsOf(game, "createInterstitial").empty());
    EXPECT_EQ(idsOf(game, "createInterstitial").front(), service->interstitialID);
    EXPECT_EQ(idsOf(game, "loadRewardedVideo"), std::vector<std::string>{service->rewardedVideoAdsID});

    // Before any InitializeBannerAdmob, showing or destroying the banner does nothing.
    service->ShowBannerAdmob();
    service->DestroyBannerAdmob();
    EXPECT_EQ(service->bannerView, nullptr);
    // The operations named for another network change nothing.
    const auto before = game.runtime().ads().requests().size();
    service->InitializeOrvexAds();
    service->ShowInterstitialOrvexAds();
    service->ShowRewardedVideoOrvexAds();
    service->ShowBannerOrvexAds();
    EXPECT_EQ(game.runtime().ads().requests().size(), before);
}

TEST(AdService, TestModeClearsTheUnitIdsButKeepsTheAppId) {
    testing::GameHarness game;
    auto& object = game.world().createObject("service");
    auto& service = object.addComponent<ServicesManager>();
    service.enableTestMode = true;
    service.appID = "app";
    service.interstitialID = "inter";
    service.rewardedVideoAdsID = "video";
    service.bannerID = "banner";
    game.frames(1);
    service.InitializeBannerAdmob();
    EXPECT_EQ(idsOf(game, "createInterstitial"), std::vector<std::string>{""});
    EXPECT_EQ(idsOf(game, "loadRewardedVideo"), std::vector<std::string>{""});
    EXPECT_EQ(idsOf(game, "createBanner").back(), "");
    EXPECT_EQ(idsOf(game, "initialise").back(), "app");
}

// The shows test that their ad has loaded, and only a loaded one is shown with its log line; the
// banner comes with a second initialise, shows, and goes when destroyed, the field keeping it.
TEST(AdService, ShowsWaitForALoadedAdAndTheBannerComesAndGoes) {
    testing::GameHarness game;
    game.runtime().ads().settings().loadSeconds = 5;
    auto& service = game.world().createObject("service").addComponent<ServicesManager>();
    service.appID = "app";
    service.bannerID = "banner";
    game.frames(1);  // the start: initialise, an interstitial and a video, all still loading
    engine::LogCapture log;
    service.ShowInterstitialAdmob();
    service.ShowRewardedVideoAdAdmob();
    EXPECT_TRUE(idsOf(game, "showInterstitial").empty());
    EXPECT_TRUE(idsOf(game, "showRewardedVideo").empty());
    EXPECT_EQ(log.text(), "");

    game.seconds(6);
    service.ShowInterstitialAdmob();
    EXPECT_EQ(idsOf(game, "showInterstitial").size(), 1u);
    EXPECT_EQ(log.count("Interstitial was loaded succesfully!"), 1);
    EXPECT_EQ(log.count("\n"), 1) << log.text();

    service.InitializeBannerAdmob();
    EXPECT_EQ(idsOf(game, "initialise"), (std::vector<std::string>{"app", "app"}));
    EXPECT_EQ(idsOf(game, "createBanner"), std::vector<std::string>{"banner"});
    game.seconds(6);
    service.ShowBannerAdmob();
    game.frames(1);
    EXPECT_TRUE(game.runtime().ads().state().bannerShown);
    const auto banner = service.bannerView;
    service.DestroyBannerAdmob();
    game.frames(1);
    EXPECT_FALSE(game.runtime().ads().state().bannerShown);
    EXPECT_EQ(service.bannerView, banner);
}

TEST(AdService, AWatchedVideoContinuesTheLostRunOnce) {
    testing::GameHarness game;
    game.open(0);
    game.frames(2);
    auto* car = game.world().findFirst<PlayerController>();
    auto& follower = *car->getComponent<engine::PathFollower>();
    follower.setEnabled(false);  // as the crash reaction leaves it
    int continues = 0;
    const int pendingBefore = car->pendingInvokes("EnableCarCollider");
    engine::LogCapture log;
    ServicesManager::instance->ShowRewardedVideoAdAdmob();  // headless videos count as watched at once
    ASSERT_TRUE(game.until([&] { return follower.enabled(); }, 2));
    continues = car->pendingInvokes("EnableCarCollider") - pendingBefore;
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(log.count("Rewarded was loaded succesfully!"), 1);
}

}  // namespace
}  // namespace moltrip
