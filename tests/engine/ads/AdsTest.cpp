#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/ads/AdBreak.h"
#include "engine/ads/AdMediation.h"
#include "engine/ads/AdScreen.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace {

using engine::AdMediation;
using engine::AdNetworkClient;
using engine::AdPosition;
using engine::AdReward;
using engine::AdScreen;
using engine::BannerSize;
using engine::FullScreenAd;
using engine::RewardedVideoAd;
using engine::SimulatedAdNetwork;
using engine::SimulatedAdSettings;
using engine::World;

constexpr double kFrame = 1.0 / 60;

// A world with the simulated network wired as the app wires it, on a clock the test moves.
struct Ads {
    double now = 100;
    engine::TypeRegistry types;  // ad breaks schedule their declared Break by name
    World world;
    SimulatedAdNetwork& network;

    explicit Ads(SimulatedAdSettings settings = {})
        : network(world.addSystem(
              std::make_unique<SimulatedAdNetwork>(world, settings, [this] { return now; }))) {
        world.setService<AdNetworkClient>(&network);
        world.setService<AdScreen>(&network);
        engine::registerEngineTypes(types);
        world.setService<engine::OperationLookup>(&types);
    }
    // Frames of real time; the clock moves with them.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            now += kFrame;
            world.frame(kFrame);
        }
    }
    int count(const std::string& operation) const {
        int n = 0;
        for (const auto& r : network.requests()) n += r.operation == operation;
        return n;
    }
};

TEST(SimulatedAds, LoadsFillOrNotAfterTheirDelay) {
    for (const bool fill : {true, false}) {
        Ads ads({.fill = fill, .loadSeconds = 0.5});
        auto interstitial = ads.network.createInterstitial("unit-i");
        auto& video = ads.network.rewardedVideo();
        interstitial->load(ads.network.buildRequest());
        video.load(ads.network.buildRequest(), "unit-v");
        ads.run(0.4);
        EXPECT_FALSE(interstitial->isLoaded()) << "fill " << fill;
        ads.run(0.2);
        EXPECT_EQ(interstitial->isLoaded(), fill);
        EXPECT_EQ(video.isLoaded(), fill);
        interstitial->show();
        EXPECT_EQ(ads.network.state().fullScreen, fill ? FullScreenAd::interstitial : FullScreenAd::none);
        EXPECT_EQ(ads.world.timeScale(), fill ? 0.0f : 1.0f);
        EXPECT_EQ(&ads.network.rewardedVideo(), &video);  // the one rewarded-video object
    }
}

TEST(SimulatedAds, AnInterstitialPausesTheGameUntilItIsClosedAfterItsCountdown) {
    Ads ads({.loadSeconds = 0, .closeCountdownSeconds = 3});
    auto interstitial = ads.network.createInterstitial("unit-i");
    interstitial->load({});
    ads.run(kFrame);
    ASSERT_TRUE(interstitial->isLoaded());
    ads.world.setTimeScale(0.5f);  // whatever the game had is given back
    interstitial->show();
    EXPECT_FALSE(interstitial->isLoaded());  // one load, one showing
    EXPECT_EQ(ads.world.timeScale(), 0.0f);
    const double gameTime = ads.world.time();
    ads.run(1);
    EXPECT_EQ(ads.world.time(), gameTime);
    EXPECT_NEAR(ads.network.state().closeCountdown, 2, 0.05);
    EXPECT_TRUE(ads.network.tap());  // the ad's tap, too early to close it
    EXPECT_EQ(ads.network.state().fullScreen, FullScreenAd::interstitial);
    interstitial->show();  // not loaded again: nothing
    ads.run(2.1);
    EXPECT_EQ(ads.network.state().closeCountdown, 0.0f);
    EXPECT_TRUE(ads.network.tap());
    EXPECT_EQ(ads.network.state().fullScreen, FullScreenAd::none);
    EXPECT_EQ(ads.world.timeScale(), 0.5f);
    EXPECT_FALSE(ads.network.tap());  // the game's tap again
    ads.run(0.1);
    EXPECT_GT(ads.world.time(), gameTime);

    // With a pause handler the app's pause control does the pausing, and the time scale is left alone.
    std::vector<bool> pauses;
    ads.network.setPauseHandler([&](bool showing) { pauses.push_back(showing); });
    interstitial->load({});
    ads.run(kFrame);
    interstitial->show();
    EXPECT_EQ(ads.world.timeScale(), 0.5f);
    ads.run(3.1);
    ads.network.tap();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(SimulatedAds, AVideoWatchedToTheEndRewardsEverySubscriptionOnceOnTheMainThread) {
    Ads ads({.loadSeconds = 0, .closeCountdownSeconds = 3, .videoSeconds = 10, .reward = {"coins", 5}});
    auto& video = ads.network.rewardedVideo();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> calls;
    int first = 0, second = 0;
    const auto record = [&](const char* who) {
        return [&, who](RewardedVideoAd& sender, const AdReward& reward) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_EQ(&sender, &video);
            calls.push_back(std::string(who) + ":" + reward.type + ":" +
                            std::to_string(static_cast<int>(reward.amount)));
        };
    };
    video.subscribeRewarded(&first, record("first"));
    video.subscribeRewarded(&second, record("second"));
    video.load({}, "unit-v");
    ads.run(kFrame);
    video.show();
    ads.run(9.5);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(ads.network.state().rewardEarned);
    ads.run(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:coins:5", "second:coins:5"}));
    EXPECT_TRUE(ads.network.state().rewardEarned);
    EXPECT_EQ(ads.world.timeScale(), 0.0f);  // still on screen until closed
    ads.network.tap();
    ads.run(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(ads.world.timeScale(), 1.0f);

    // Closed before its end: no reward.
    video.unsubscribeRewarded(&second);
    video.load({}, "unit-v");
    ads.run(kFrame);
    video.show();
    ads.run(4);
    EXPECT_TRUE(ads.network.tap());
    EXPECT_EQ(ads.network.state().fullScreen, FullScreenAd::none);
    ads.run(10);
    EXPECT_EQ(calls.size(), 2u);

    // A reward that a network thread learns of waits for the frame loop.
    std::thread([&] { ads.network.postReward({"gems", 2}); }).join();
    EXPECT_EQ(calls.size(), 2u);
    ads.run(kFrame);
    EXPECT_EQ(calls.back(), "first:gems:2");
    EXPECT_EQ(calls.size(), 3u);  // only the remaining subscription
}

TEST(SimulatedAds, ABannerShowsOnceLoadedAndShownAndNeverAfterItIsDestroyed) {
    Ads ads({.loadSeconds = 0.2});
    auto banner = ads.network.createBanner("unit-b", BannerSize::standard, AdPosition::bottom);
    banner->load({});
    banner->show();
    EXPECT_FALSE(ads.network.state().bannerShown);  // still loading
    ads.run(0.3);
    auto s = ads.network.state();
    EXPECT_TRUE(s.bannerShown);
    EXPECT_EQ(s.bannerPosition, AdPosition::bottom);
    EXPECT_EQ(s.bannerWidth, 640.0f);
    EXPECT_EQ(s.bannerHeight, 100.0f);
    EXPECT_EQ(s.bottomInset(), 100.0f);
    EXPECT_EQ(s.topInset(), 0.0f);

    auto smart = ads.network.createBanner("unit-b", BannerSize::smartBanner, AdPosition::bottom);
    smart->load({});
    ads.run(0.3);
    EXPECT_EQ(ads.network.state().bannerWidth, 640.0f);  // loaded but not shown yet
    smart->show();
    EXPECT_EQ(ads.network.state().bannerWidth, 720.0f);  // the newest shown banner is the one drawn

    smart->destroy();
    banner->destroy();
    EXPECT_FALSE(ads.network.state().bannerShown);
    banner->show();
    banner->load({});
    ads.run(0.3);
    EXPECT_FALSE(ads.network.state().bannerShown);

    Ads empty({.fill = false, .loadSeconds = 0});
    auto unfilled = empty.network.createBanner("", BannerSize::standard, AdPosition::bottom);
    unfilled->load({});
    unfilled->show();
    empty.run(1);
    EXPECT_FALSE(empty.network.state().bannerShown);
}

// ---------------------------------------------------------------- the mediation

class NoScenes : public engine::SceneSource {
  public:
    int sceneCount() const override { return 3; }
    std::vector<std::shared_ptr<engine::Object>> buildScene(int) override { return {}; }
};

TEST(AdMediation, IsOneInstanceThatSurvivesSceneLoadsAndInitialisesOnce) {
    Ads ads;
    ads.world.setSceneSource(std::make_shared<NoScenes>());
    ads.world.loadSceneNow(1);
    AdMediation* mediation = AdMediation::instance(ads.world);
    ASSERT_NE(mediation, nullptr);
    EXPECT_TRUE(mediation->object().survivesSceneLoad());
    mediation->initialise();
    ads.world.loadSceneNow(2);
    EXPECT_EQ(AdMediation::instance(ads.world), mediation);
    mediation->initialise();  // every level asks again
    EXPECT_TRUE(mediation->initialised());
    EXPECT_EQ(ads.network.initialiseCount(), 1);
    EXPECT_EQ(ads.count("createInterstitial"), 1);

    // The network's own initialise also takes a second call (the game's ad service makes two).
    ads.network.initialise("app");
    EXPECT_EQ(ads.network.initialiseCount(), 2);
}

// A run end (the game manager asks at each) followed by the break in play that its panel brings.
bool runEnd(Ads& ads, AdMediation& mediation, std::function<void()> onClosed = {}) {
    mediation.showInterstitial(std::move(onClosed));
    ads.run(1);  // the crash or the finish is seen and heard first
    return mediation.breakInPlay();
}

// A pacing that answers as the test says and keeps what it was asked.
struct RecordingPacing : engine::InterstitialPacing {
    bool answer = true;
    mutable std::vector<engine::InterstitialMoment> asked;
    bool allows(const engine::InterstitialMoment& moment) const override {
        asked.push_back(moment);
        return answer;
    }
};

TEST(AdMediation, HoldsEachRequestUntilTheBreakAndAsksThePacing) {
    Ads ads({.closesAtOnce = true, .loadSeconds = 0});
    engine::AdMediationSettings settings{.interstitialUnitId = "unit-i"};
    ads.world.setService(&settings);
    RecordingPacing pacing;
    ads.world.setService<engine::InterstitialPacing>(&pacing);
    AdMediation& mediation = *AdMediation::instance(ads.world);
    mediation.initialise();
    ads.run(kFrame);

    // Refused: nothing, and its callback runs at the break. No full-screen ad has closed yet.
    pacing.answer = false;
    int closed = 0;
    EXPECT_FALSE(runEnd(ads, mediation, [&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.count("showInterstitial"), 0);
    ASSERT_EQ(pacing.asked.size(), 1u);
    EXPECT_EQ(pacing.asked[0].runEnds, 1);
    EXPECT_NEAR(pacing.asked[0].secondsSinceLaunch, 1, 0.05);
    EXPECT_FALSE(pacing.asked[0].secondsSinceFullScreenAd);

    // A crash with three collisions: one run end, held until its break.
    pacing.answer = true;
    ads.run(10);
    mediation.showInterstitial([&] { ++closed; });
    mediation.showInterstitial();
    mediation.showInterstitial();
    EXPECT_EQ(mediation.runEnds(), 2);
    EXPECT_EQ(closed, 2);  // a callback replaced by a later request runs at once
    ads.run(1);
    EXPECT_EQ(ads.count("showInterstitial"), 0);
    EXPECT_EQ(ads.world.timeScale(), 1.0f);
    EXPECT_TRUE(mediation.breakInPlay());
    EXPECT_FALSE(mediation.breakInPlay());  // nothing held any more
    EXPECT_EQ(ads.count("showInterstitial"), 1);
    EXPECT_EQ(ads.world.timeScale(), 0.0f);
    ads.run(3 * kFrame);
    EXPECT_EQ(ads.world.timeScale(), 1.0f);
    EXPECT_EQ(ads.count("createInterstitial"), 2);  // the next one is prepared

    // Measured from the close.
    ads.run(50);
    EXPECT_TRUE(runEnd(ads, mediation));
    EXPECT_NEAR(*pacing.asked.back().secondsSinceFullScreenAd, 51, 0.1);
    EXPECT_EQ(pacing.asked.back().runEnds, 3);

    // A rewarded video (the game's continue) counts as a full-screen ad: the time runs from its close.
    const auto showVideo = [&] {
        ads.network.settings().closesAtOnce = false;
        ads.network.rewardedVideo().load({}, "unit-v");
        ads.run(kFrame);
        ads.network.rewardedVideo().show();
    };
    ads.run(30);
    showVideo();
    ads.run(11);
    EXPECT_TRUE(ads.network.tap());
    ads.run(2);
    ads.network.settings().closesAtOnce = true;
    EXPECT_TRUE(runEnd(ads, mediation));
    EXPECT_NEAR(*pacing.asked.back().secondsSinceFullScreenAd, 3, 0.1);

    // Never over another full-screen ad, whatever the pacing says; it is not even asked.
    ads.run(61);
    showVideo();
    const std::size_t asked = pacing.asked.size();
    mediation.showInterstitial();
    EXPECT_FALSE(mediation.breakInPlay());
    EXPECT_EQ(pacing.asked.size(), asked);
    EXPECT_EQ(ads.count("showInterstitial"), 3);
}

TEST(AdMediation, WithNoFillNothingShowsAndTheNextRequestTriesAgain) {
    Ads ads({.fill = false, .closesAtOnce = true, .loadSeconds = 0});
    AdMediation& mediation = *AdMediation::instance(ads.world);
    mediation.initialise();
    ads.run(kFrame);
    bool closed = false;
    EXPECT_FALSE(runEnd(ads, mediation, [&] { closed = true; }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ads.world.timeScale(), 1.0f);
    EXPECT_EQ(ads.count("loadInterstitial"), 2);  // asked for again

    ads.network.settings().fill = true;
    EXPECT_TRUE(runEnd(ads, mediation));  // the load asked for at the last break has its ad by now
}

TEST(AdMediation, AnAdBreakOnAPanelShowsTheHeldInterstitialOnceThePanelIsUp) {
    Ads ads({.closesAtOnce = true, .loadSeconds = 0});
    AdMediation& mediation = *AdMediation::instance(ads.world);
    mediation.initialise();
    engine::Object& panel = ads.world.createObject("Lose panel");
    panel.setActive(false);
    panel.addComponent<engine::AdBreak>().delay = 0.5f;
    ads.run(kFrame);

    mediation.showInterstitial();
    ads.run(1);
    EXPECT_TRUE(mediation.interstitialHeld());
    panel.setActive(true);
    ads.run(0.4);
    EXPECT_EQ(ads.count("showInterstitial"), 0);
    ads.run(0.2);
    EXPECT_EQ(ads.count("showInterstitial"), 1);
    EXPECT_FALSE(mediation.interstitialHeld());

    // Hidden before its delay ran out (a continue): the request waits for the next break.
    ads.run(61);
    panel.setActive(false);
    mediation.showInterstitial();
    panel.setActive(true);
    ads.run(0.2);
    panel.setActive(false);
    ads.run(1);
    EXPECT_TRUE(mediation.interstitialHeld());
    EXPECT_EQ(ads.count("showInterstitial"), 1);
}

TEST(AdMediation, TheBottomSmartBannerIsOneBannerHoweverOftenItIsAskedFor) {
    Ads ads({.loadSeconds = 0});
    AdMediation& mediation = *AdMediation::instance(ads.world);
    mediation.showBanner(AdPosition::bottom, BannerSize::smartBanner);  // before initialise: initialises
    ads.run(kFrame);
    mediation.showBanner(AdPosition::bottom, BannerSize::smartBanner);
    const auto s = ads.network.state();
    EXPECT_TRUE(s.bannerShown);
    EXPECT_EQ(s.bannerWidth, engine::kAdLayoutWidth);
    EXPECT_EQ(s.bottomInset(), 100.0f);
    EXPECT_EQ(ads.count("createBanner"), 1);
    EXPECT_EQ(ads.network.initialiseCount(), 1);
}

TEST(AdMediation, WithoutAnAdNetworkEveryCallIsAccepted) {
    World world;
    AdMediation* mediation = AdMediation::instance(world);
    ASSERT_NE(mediation, nullptr);
    mediation->initialise();
    mediation->showBanner();
    bool closed = false;
    mediation->showInterstitial([&] { closed = true; });
    EXPECT_FALSE(mediation->breakInPlay());
    EXPECT_TRUE(closed);
    world.frame(kFrame);
    EXPECT_EQ(AdMediation::instance(world), mediation);
}

TEST(Ads, IdsAreNeverLoggedInTheClear) {
    const std::string appId = "ca-app-pub-1234567890123456~1111111111";
    const std::string unitId = "ca-app-pub-1234567890123456/2222222222";
    engine::Log::setMinimumLevel(engine::LogLevel::debug);
    engine::LogCapture log;
    {
        Ads ads({.closesAtOnce = true, .loadSeconds = 0});
        engine::AdMediationSettings settings{appId, unitId, unitId};
        ads.world.setService(&settings);
        AdMediation& mediation = *AdMediation::instance(ads.world);
        mediation.showBanner();
        ads.run(kFrame);
        mediation.showInterstitial();
        mediation.breakInPlay();
        ads.network.initialise(appId);
        ads.run(0.5);
    }
    engine::Log::setMinimumLevel(engine::LogLevel::info);
    EXPECT_FALSE(log.contains("1234567890")) << log.text();
    EXPECT_EQ(engine::maskedAdId(appId), "(38 characters, ending \"1111\")");
    EXPECT_EQ(engine::maskedAdId("short"), "(5 characters)");
}

}  // namespace
