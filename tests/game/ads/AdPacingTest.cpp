// The level's interstitials as a player meets them: the game manager asks at every run end, and the
// ad mediation shows one only once the run's panel is up, not at the first run end after launch, and
// not twice within a minute of play.
#include <gtest/gtest.h>

#include "engine/ads/AdMediation.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

int interstitialsShown(testing::GameHarness& game) {
    int n = 0;
    for (const auto& r : game.runtime().ads().requests()) n += r.operation == "showInterstitial";
    return n;
}

bool shown(testing::GameHarness& game, const char* name) { return game.find(name)->activeSelf(); }

TEST(AdPacing, AnInterstitialWaitsForThePanelAndSparesTheFirstRunEnd) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    game.seconds(1);

    // The first run end after launch: the lose panel, and no ad.
    GameManager::instance->PlayerLost();
    game.seconds(3);
    EXPECT_TRUE(shown(game, "Lose panel"));
    EXPECT_EQ(interstitialsShown(game), 0);

    // The second: nothing over the crash itself, nor over the panel's first moment, then the ad.
    LevelLoader::instance->LoadCurrent();
    game.seconds(1);
    GameManager::instance->PlayerLost();
    GameManager::instance->PlayerLost();  // two collisions of one crash
    game.seconds(1.1);
    EXPECT_TRUE(shown(game, "Lose panel"));
    EXPECT_EQ(interstitialsShown(game), 0);
    game.seconds(0.6);
    EXPECT_EQ(interstitialsShown(game), 1);

    // A win half a minute later: no second ad within the minute, at the panel or at the next level.
    game.seconds(30);
    GameManager::instance->PlayerWon();
    game.seconds(3);
    EXPECT_TRUE(shown(game, "Won panel"));
    LevelLoader::instance->LoadNext();
    game.seconds(1);
    EXPECT_EQ(interstitialsShown(game), 1);
    EXPECT_FALSE(engine::AdMediation::instance(game.world())->interstitialHeld());
}

// A run end whose panel the player leaves at once (a quick restart): the next level's menu is the break.
TEST(AdPacing, AHeldInterstitialShowsWhenTheNextLevelOpens) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    GameManager::instance->PlayerLost();
    game.seconds(2);
    LevelLoader::instance->LoadCurrent();
    game.seconds(1);
    GameManager::instance->PlayerLost();
    game.seconds(0.5);
    LevelLoader::instance->LoadCurrent();  // before the lose panel is up
    game.seconds(0.1);
    EXPECT_EQ(interstitialsShown(game), 1);
}

}  // namespace
}  // namespace moltrip
