// The lose panel's CONTINUE when there is no rewarded video to show: it says so at the tap, and the
// button reads CONTINUE again a little later and whenever the panel shows again.
#include <gtest/gtest.h>

#include "engine/paths/PathFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

int videosShown(testing::GameHarness& game) {
    int n = 0;
    for (const auto& r : game.runtime().ads().requests()) n += r.operation == "showRewardedVideo";
    return n;
}

const std::string& continueText(testing::GameHarness& game) {
    return game.find("Continue text")->getComponent<engine::Label>()->text;
}

// A crash as the taxi has one, and the lose panel it brings.
void crash(testing::GameHarness& game) {
    game.world().findFirst<PlayerController>()->getComponent<engine::PathFollower>()->setEnabled(false);
    GameManager::instance->PlayerLost();
    ASSERT_TRUE(game.until([&] { return game.find("Lose panel")->activeInHierarchy(); }, 2));
}

void tapContinue(testing::GameHarness& game) {
    game.find("ContinueButton")->getComponent<engine::Button>()->click();
}

TEST(ContinueWithVideo, TheSecondCrashHasNoVideoAndTheButtonSaysSoAtOnce) {
    testing::GameHarness game;
    game.open(0);  // the boot scene holds the ad service and opens level 1
    game.frames(2);
    game.clearTraffic();
    game.world().findFirst<PlayerController>()->StartMove();
    game.seconds(0.5);

    // The video loaded at launch continues the first crash.
    crash(game);
    tapContinue(game);
    EXPECT_EQ(videosShown(game), 1);
    ASSERT_TRUE(game.until([&] { return !game.find("Lose panel")->activeSelf(); }, 2));

    // It was the only one: the next crash's CONTINUE says there is none, in the same frame.
    game.seconds(4);
    crash(game);
    EXPECT_EQ(continueText(game), "CONTINUE");
    tapContinue(game);
    EXPECT_EQ(continueText(game), "No video right now");
    EXPECT_EQ(videosShown(game), 1);
    game.seconds(2);
    tapContinue(game);  // tapped again: the message stays from this tap on
    game.seconds(2);
    EXPECT_EQ(continueText(game), "No video right now");
    game.seconds(0.6);
    EXPECT_EQ(continueText(game), "CONTINUE");

    // Hidden with the message up, the panel comes back with its own label.
    tapContinue(game);
    game.find("Lose panel")->setActive(false);
    game.find("Lose panel")->setActive(true);
    EXPECT_EQ(continueText(game), "CONTINUE");
}

TEST(ContinueWithVideo, NoFillOrNoAdServiceGivesTheMessageToo) {
    for (const bool boot : {true, false}) {
        SCOPED_TRACE(boot ? "the network had no video"
                          : "a level opened without the boot scene's ad service");
        testing::GameHarness game;
        game.runtime().ads().settings().fill = false;
        game.open(boot ? 0 : 1);
        game.frames(2);
        game.clearTraffic();
        crash(game);
        tapContinue(game);
        EXPECT_EQ(continueText(game), "No video right now");
        EXPECT_EQ(videosShown(game), 0);
    }
}

}  // namespace
}  // namespace moltrip
