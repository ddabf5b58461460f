// The screens of a level: the menu, the won and lose panels a second after the end of a run, the
// level labels, the start-phrase canvas and the store links. Most cases run on the test track, whose
// level is number 3 and whose next level is 1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/LinkOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/driving/CameraFollow.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/screens/UIManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

struct Level {
    explicit Level(const std::string& file = "TestTrack.json") {
        if (file.empty()) return;
        game.openFile(file);
    }
    bool shown(const char* name) { return game.find(name)->activeSelf(); }
    std::string text(const char* name) { return game.find(name)->getComponent<engine::Label>()->text; }
    double now() { return game.world().time(); }
    // Runs until the object is shown and returns the game time that passed since `since`; -1 when it
    // is not shown within 3 s.
    double secondsUntilShown(const char* name, double since) {
        if (!game.until([&] { return shown(name); }, 3)) return -1;
        return now() - since;
    }

    testing::GameHarness game;
};

constexpr double kSlack = testing::kFrame + 1e-6;

TEST(ScreenManager, TheWonPanelShowsTheLevelAndTheRunMoneyOneSecondAfterTheWin) {
    struct Case {
        int moneyBefore;
        int fareDuringTheSecond;  // paid between the win and the panel: it is counted
        const char* moneyText;
    };
    const Case cases[] = {{120, 0, "$120"}, {0, 0, "$0"}, {100, 20, "$120"}, {-5, 0, "$-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moneyText);
        Level level;
        GameManager& manager = *GameManager::instance;
        manager.AddMoney(c.moneyBefore);
        level.game.frames(5);
        const double wonAt = level.now();
        manager.PlayerWon();
        level.game.seconds(0.5);
        EXPECT_FALSE(level.shown("Won panel"));
        manager.AddMoney(c.fareDuringTheSecond);
        const double after = level.secondsUntilShown("Won panel", wonAt);
        EXPECT_GE(after, 1 - 1e-6);
        EXPECT_LE(after, 1 + kSlack);
        EXPECT_EQ(level.text("Level complete text"), "LEVEL 3 COMPLETED!");
        EXPECT_EQ(level.text("Money earned text"), c.moneyText);
        EXPECT_FALSE(level.shown("Lose panel"));
    }
}

TEST(ScreenManager, TheLosePanelShowsOneSecondAfterTheLoss) {
    Level level;
    const double lostAt = level.now();
    GameManager::instance->PlayerLost();
    const double after = level.secondsUntilShown("Lose panel", lostAt);
    EXPECT_GE(after, 1 - 1e-6);
    EXPECT_LE(after, 1 + kSlack);
    EXPECT_FALSE(level.shown("Won panel"));
}

// The screen manager does not choose between the ends of a run: a win and then a loss show both.
TEST(ScreenManager, AWinThenALossShowsBothPanels) {
    Level level;
    const double wonAt = level.now();
    GameManager::instance->PlayerWon();
    level.game.seconds(0.5);
    const double lostAt = level.now();
    GameManager::instance->PlayerLost();
    EXPECT_NEAR(level.secondsUntilShown("Won panel", wonAt), 1, kSlack);
    EXPECT_FALSE(level.shown("Lose panel"));
    EXPECT_NEAR(level.secondsUntilShown("Lose panel", lostAt), 1, kSlack);
    EXPECT_TRUE(level.shown("Won panel"));
}

// Two losses within a second schedule two shows; the second changes nothing that can be seen.
TEST(ScreenManager, TwoLossesWithinASecondShowTheLosePanelOnce) {
    Level level;
    UIManager& screens = *UIManager::instance;
    const double firstAt = level.now();
    GameManager::instance->PlayerLost();
    level.game.seconds(0.4);
    GameManager::instance->PlayerLost();
    EXPECT_EQ(screens.pendingInvokes("ShowLosePanelAfterTime"), 2);
    EXPECT_NEAR(level.secondsUntilShown("Lose panel", firstAt), 1, kSlack);
    level.game.seconds(1);
    EXPECT_EQ(screens.pendingInvokes("ShowLosePanelAfterTime"), 0);
    EXPECT_TRUE(level.shown("Lose panel"));
}

// A continue within the first second hides a panel not yet shown; the scheduled show still comes.
// A continue after the panel is up hides it.
TEST(ScreenManager, AContinueHidesTheLosePanelButNotOneStillScheduled) {
    {
        Level level;
        const double lostAt = level.now();
        GameManager::instance->PlayerLost();
        level.game.seconds(0.5);
        GameManager::instance->ContinueDueAds();
        EXPECT_FALSE(level.shown("Lose panel"));
        EXPECT_TRUE(level.game.find("Main Camera")->getComponent<CameraFollow>()->follow);
        EXPECT_NEAR(level.secondsUntilShown("Lose panel", lostAt), 1, kSlack);
        level.game.seconds(3);
        EXPECT_TRUE(level.shown("Lose panel")) << "and it stays";
    }
    {
        Level level;
        GameManager::instance->PlayerLost();
        level.game.seconds(1.5);
        ASSERT_TRUE(level.shown("Lose panel"));
        GameManager::instance->ContinueDueAds();
        EXPECT_FALSE(level.shown("Lose panel"));
        level.game.seconds(2);
        EXPECT_FALSE(level.shown("Lose panel"));
    }
}

// The start control starts the car and takes the menu and the city panel away.
TEST(ScreenManager, StartHidesTheMenuAndTheCityPanel) {
    Level level("");
    level.game.open(1);
    EXPECT_TRUE(level.shown("Menu"));
    EXPECT_TRUE(level.shown("City panel"));
    EXPECT_FALSE(level.shown("Won panel"));
    EXPECT_FALSE(level.shown("Lose panel"));
    EXPECT_FALSE(level.shown("Start phrase"));
    level.game.find("StartButton")->getComponent<engine::Button>()->click();
    EXPECT_FALSE(level.shown("Menu"));
    EXPECT_FALSE(level.shown("City panel"));
    auto& car = *level.game.find("Taxi")->getComponent<PlayerController>();
    EXPECT_EQ(car.state, PlayerController::State::decelerate);
    EXPECT_TRUE(car.isAccelerating);
}

// One-touch start: a tap anywhere on the menu that is not one of its buttons starts the run, and the
// hold hint stays up from then until the first hold.
TEST(ScreenManager, ATapAnywhereOnTheMenuStartsTheRunAndTheHoldHintStaysUntilTheFirstHold) {
    Level level("");
    auto& input = level.game.world().addSystem(std::make_unique<engine::InputSystem>());
    level.game.open(1);
    const auto tap = [&](engine::Vec2 at) {
        input.push(engine::InputEvent::down(at));
        level.game.frames(1);
        input.push(engine::InputEvent::up(at));
        level.game.frames(1);
    };
    EXPECT_FALSE(level.shown("Hold hint"));
    tap({360, 500});  // on the title, between the buttons
    EXPECT_FALSE(level.shown("Menu"));
    auto& car = *level.game.find("Taxi")->getComponent<PlayerController>();
    EXPECT_EQ(car.state, PlayerController::State::decelerate);
    EXPECT_TRUE(level.shown("Hold hint"));

    level.game.seconds(3);
    EXPECT_TRUE(level.shown("Hold hint"));
    input.push(engine::InputEvent::down({360, 800}));
    level.game.frames(1);
    EXPECT_EQ(car.state, PlayerController::State::accelerate);
    EXPECT_FALSE(level.shown("Hold hint"));
    input.push(engine::InputEvent::up({360, 800}));
    tap({360, 800});
    EXPECT_FALSE(level.shown("Hold hint"));
}

// The labels take the level numbers when the level starts and keep them.
TEST(ScreenManager, TheLevelLabelsShowTheNumbersReadAtTheStart) {
    struct Case {
        int buildIndex;  // -1: the test track
        std::string current;
        std::string next;
    };
    const int last = testing::GameHarness().lastLevel();  // which leads back to the first
    for (const Case& c :
         {Case{1, "1", "2"}, Case{2, "2", "3"}, Case{last, std::to_string(last), "1"}, Case{-1, "3", "1"}}) {
        SCOPED_TRACE(c.current);
        Level level(c.buildIndex < 0 ? "TestTrack.json" : "");
        if (c.buildIndex >= 0) level.game.open(c.buildIndex);
        EXPECT_EQ(level.text("Current level text"), c.current);
        EXPECT_EQ(level.text("Next level text"), c.next);
        GameManager::instance->currentLevel = 9;
        GameManager::instance->nextLevel = 10;
        level.game.frames(10);
        EXPECT_EQ(level.text("Current level text"), c.current);
        EXPECT_EQ(level.text("Next level text"), c.next);
    }
}

// A second phrase within 2 s replaces the text at once, but the first call's hide still comes at 2 s.
TEST(ScreenManager, TheStartPhraseShowsForTwoSecondsFromTheFirstCall) {
    Level level;
    UIManager& screens = *UIManager::instance;
    const double firstAt = level.now();
    screens.StartReplicaActivate("Take me to the station!");
    EXPECT_TRUE(level.shown("Start phrase"));
    EXPECT_EQ(level.text("Start phrase text"), "Take me to the station!");
    level.game.seconds(1);
    screens.StartReplicaActivate("Hurry, please!");
    EXPECT_EQ(level.text("Start phrase text"), "Hurry, please!");
    ASSERT_TRUE(level.game.until([&] { return !level.shown("Start phrase"); }, 3));
    EXPECT_NEAR(level.now() - firstAt, 2, kSlack);
    level.game.seconds(1.5);
    EXPECT_FALSE(level.shown("Start phrase"));
    EXPECT_EQ(screens.pendingInvokes("HideStartReplica"), 0);
}

TEST(ScreenManager, TheMenuButtonsOpenTheStoreLinks) {
    Level level("");
    engine::RecordingLinkOpener links;
    level.game.world().setService<engine::LinkOpener>(&links);
    level.game.open(1);
    level.game.find("RateButton")->getComponent<engine::Button>()->click();
    level.game.find("MoreGamesButton")->getComponent<engine::Button>()->click();
    const std::vector<std::string> expected{"market://details?id=com.varnesk.moltrip",
                                            "https://play.google.com/store/apps/developer?id=Varnesk"};
    EXPECT_EQ(links.links(), expected);
    level.game.world().setService<engine::LinkOpener>(nullptr);
}

}  // namespace
}  // namespace moltrip
