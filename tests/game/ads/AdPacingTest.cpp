// The level's interstitials as a player who keeps crashing meets them: none over the crash itself,
// none in the first two minutes after launch nor at the first run end, at least 100 s of play from
// one full-screen ad to the next, and at most five in ten minutes of crash-and-retry.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ads/AdMediation.h"
#include "game/ads/AdPacing.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "support/GameHarness.h"
#include "tools/adsession/AdSession.h"

namespace moltrip {
namespace {

int interstitialsShown(testing::GameHarness& game) {
    int n = 0;
    for (const auto& r : game.runtime().ads().requests()) n += r.operation == "showInterstitial";
    return n;
}

bool shown(testing::GameHarness& game, const char* name) { return game.find(name)->activeSelf(); }

TEST(AdPacing, TheRuleByRunEndTimeSinceLaunchAndTimeSinceTheLastAd) {
    struct Case {
        int runEnds;
        double sinceLaunch;
        std::optional<double> sinceAd;
        bool allowed;
    };
    const Case cases[] = {
        {1, 500, std::nullopt, false},  // the first run end after launch, however late
        {2, 119.9, std::nullopt, false},
        {2, 120, std::nullopt, true},
        {40, 60, std::nullopt, false},  // crash after crash in the first two minutes
        {5, 300, 99.9, false},
        {5, 300, 100, true},
        {5, 130, 20, false},  // a rewarded video watched just before counts as an ad
    };
    const AdPacing pacing;
    for (const Case& c : cases) {
        engine::InterstitialMoment moment{c.runEnds, c.sinceLaunch, c.sinceAd};
        EXPECT_EQ(pacing.allows(moment), c.allowed)
            << "run end " << c.runEnds << ", " << c.sinceLaunch << " s since launch, "
            << (c.sinceAd ? std::to_string(*c.sinceAd) : "no") << " s since an ad";
    }
}

TEST(AdPacing, AnInterstitialWaitsForThePanelAndTheQuietStart) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    game.seconds(1);

    // Run ends in the first two minutes, one after another: the lose panel each time, and no ad.
    for (int i = 0; i < 3; ++i) {
        GameManager::instance->PlayerLost();
        game.seconds(3);
        EXPECT_TRUE(shown(game, "Lose panel"));
        LevelLoader::instance->LoadCurrent();
        game.seconds(1);
    }
    EXPECT_EQ(interstitialsShown(game), 0);

    // Past two minutes: nothing over the crash itself, nor over the panel's first moment, then the ad.
    game.seconds(120 - game.world().time());
    GameManager::instance->PlayerLost();
    GameManager::instance->PlayerLost();  // two collisions of one crash
    game.seconds(1.1);
    EXPECT_TRUE(shown(game, "Lose panel"));
    EXPECT_EQ(interstitialsShown(game), 0);
    game.seconds(0.6);
    EXPECT_EQ(interstitialsShown(game), 1);

    // A win 90 s later: no second ad, at the panel or at the next level; ten seconds more and one.
    game.seconds(90);
    GameManager::instance->PlayerWon();
    game.seconds(3);
    EXPECT_TRUE(shown(game, "Won panel"));
    LevelLoader::instance->LoadNext();
    game.seconds(1);
    EXPECT_EQ(interstitialsShown(game), 1);
    EXPECT_FALSE(engine::AdMediation::instance(game.world())->interstitialHeld());
    game.seconds(6);
    GameManager::instance->PlayerLost();
    game.seconds(2);
    EXPECT_EQ(interstitialsShown(game), 2);
}

// A run end whose panel the player leaves at once (a quick restart): the next level's menu is the break.
TEST(AdPacing, AHeldInterstitialShowsWhenTheNextLevelOpens) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    GameManager::instance->PlayerLost();
    game.seconds(AdPacing::kQuietStartSeconds);
    LevelLoader::instance->LoadCurrent();
    game.seconds(1);
    GameManager::instance->PlayerLost();
    game.seconds(0.5);
    LevelLoader::instance->LoadCurrent();  // before the lose panel is up
    game.seconds(0.1);
    EXPECT_EQ(interstitialsShown(game), 1);
}

// Ten minutes of a start, a hold the whole way, RESTART after each crash and NEXT LEVEL after a win,
// from the boot scene: the real scenes and buttons (tools/adsession).
TEST(AdPacing, TenMinutesOfCrashAndRetryBringAtMostFiveInterstitials) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        adsession::SessionSettings settings;
        settings.content = testing::contentDir();
        settings.seed = seed;
        const adsession::SessionResult session = adsession::playSession(settings);
        // Holding wins levels 1-3 (their roads are quiet for a prompt player), then crashes from level 4.
        EXPECT_GE(session.crashes, 12) << "seed " << seed << ": the player is meant to keep crashing";
        EXPECT_LE(session.interstitials, 5) << "seed " << seed;
        ASSERT_FALSE(session.interstitialAt.empty()) << "seed " << seed;
        EXPECT_GE(session.interstitialAt.front(), AdPacing::kQuietStartSeconds);
        for (std::size_t i = 1; i < session.interstitialAt.size(); ++i)
            EXPECT_GE(session.interstitialAt[i] - session.interstitialAt[i - 1], AdPacing::kMinimumGapSeconds)
                << "seed " << seed;
    }
}

}  // namespace
}  // namespace moltrip
