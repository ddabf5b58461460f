// The game manager's side of the ads as a player meets it: the bottom banner from the level's first
// frame, an interstitial after a win, and the lose panel's CONTINUE, the only way on after a crash,
// playing the rewarded video that continues the run.
#include <gtest/gtest.h>

#include "engine/paths/PathFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/ads/AdPacing.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

int requests(testing::GameHarness& game, const char* operation) {
    int n = 0;
    for (const auto& r : game.runtime().ads().requests()) n += r.operation == operation;
    return n;
}

TEST(GameManagerAds, TheBannerShowsFromTheStartAndAWinBringsAnInterstitial) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    game.seconds(0.5);
    EXPECT_EQ(requests(game, "createBanner"), 1);
    EXPECT_TRUE(game.runtime().ads().state().bannerShown);

    // The first run end after launch is spared; a win as the second, past the first two minutes of
    // play, brings the interstitial once its panel is up.
    GameManager::instance->PlayerLost();
    game.seconds(2);
    LevelLoader::instance->LoadCurrent();
    game.seconds(AdPacing::kQuietStartSeconds);
    EXPECT_EQ(requests(game, "showInterstitial"), 0);
    GameManager::instance->PlayerWon();
    game.seconds(3);
    EXPECT_EQ(requests(game, "showInterstitial"), 1);
}

TEST(GameManagerAds, TheLosePanelsContinuePlaysTheVideoThatContinuesTheRun) {
    testing::GameHarness game;
    game.open(0);  // the boot scene holds the ad service and opens level 1
    game.frames(2);
    game.clearTraffic();
    auto& car = *game.world().findFirst<PlayerController>();
    auto& follower = *car.getComponent<engine::PathFollower>();
    car.StartMove();
    game.seconds(0.5);
    follower.setEnabled(false);  // as a crash leaves the car
    GameManager::instance->PlayerLost();
    ASSERT_TRUE(game.until([&] { return game.find("Lose panel")->activeInHierarchy(); }, 2));

    engine::Object& button = *game.find("ContinueButton");
    ASSERT_TRUE(button.activeInHierarchy());
    EXPECT_EQ(game.find("Continue text")->getComponent<engine::Label>()->text, "CONTINUE");
    button.getComponent<engine::Button>()->click();
    EXPECT_EQ(requests(game, "showRewardedVideo"), 1);
    // Headless videos count as watched at once: the reward puts the car back on its road.
    ASSERT_TRUE(game.until([&] { return follower.enabled(); }, 2));
    EXPECT_FALSE(game.find("Lose panel")->activeSelf());
}

}  // namespace
}  // namespace moltrip
