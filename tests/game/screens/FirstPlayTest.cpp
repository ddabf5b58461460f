// What a first-time player meets on level 1: the hint at the first crossing, shown until the first
// release and then never again; the run money counter that the fare pop-ups fly into; and the
// engine note that falls to idle at a crash.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/levels/SavedKeys.h"
#include "game/passengers/FlyToRunMoney.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/UIPickUpMessage.h"
#include "game/screens/RunMoneyCounter.h"
#include "game/traffic/CrossingHint.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

struct Drive {
    testing::GameHarness& game;
    PlayerController& car;
    engine::PathFollower& follower;
    CrossingHint& hint;

    // A player who waits at the menu until the level's first road carries cars (level 1's is quiet
    // for a prompt player), then starts and holds.
    explicit Drive(testing::GameHarness& g, bool waitForTraffic = true)
        : game(g),
          car(*g.world().findFirst<PlayerController>()),
          follower(*car.getComponent<engine::PathFollower>()),
          hint(*g.world().findFirst<CrossingHint>()) {
        if (waitForTraffic && !hint.crossings().empty())
            game.seconds(hint.crossings().front().quietFor + 0.5);
        car.StartMove();
        car.HandleAccelerationInout(true);  // and holds
    }
    float firstCrossing() { return hint.crossings().front().routeAt; }
    bool hintShown() { return game.find("Crossing hint card")->activeSelf(); }
    // Drives on holding until the hint shows, or until the taxi is past the first crossing.
    bool untilHint() {
        return game.until([&] { return hintShown() || follower.distanceTravelled > firstCrossing() + 2; },
                          60) &&
               hintShown();
    }
};

TEST(CrossingHint, ShowsAtTheFirstCrossingWithTrafficUntilTheFirstReleaseOnceAcrossLaunches) {
    engine::MemoryStore saved;  // the player's saved data, from one launch to the next

    // A prompt player passes level 1's crossing before its first car: no hint for a quiet road.
    {
        testing::GameHarness game(1, &saved);
        game.open(1);
        Drive drive(game, false);
        ASSERT_FALSE(drive.hint.crossings().empty());
        ASSERT_GT(drive.hint.crossings().front().quietFor, 10) << "level 1's road starts quiet";
        game.clearTraffic();
        EXPECT_FALSE(drive.untilHint());
    }
    // First launch with traffic: the hint comes up ahead of the crossing; a crash only hides it.
    {
        testing::GameHarness game(1, &saved);
        game.open(1);
        Drive drive(game);
        game.clearTraffic();
        ASSERT_GT(drive.firstCrossing(), 5);
        ASSERT_TRUE(drive.untilHint());
        EXPECT_LT(drive.follower.distanceTravelled, drive.firstCrossing());
        drive.follower.setEnabled(false);  // as a crash leaves the taxi
        GameManager::instance->PlayerLost();
        game.frames(2);
        EXPECT_FALSE(drive.hintShown());
        drive.car.HandleAccelerationInout(false);  // the finger comes up under the lose panel
        game.frames(2);
        EXPECT_EQ(saved.readInt(keys::kCrossingHintSeen, 0), 0) << "the lesson was not taken";
    }
    // Next launch: shown again; the release hides it and is saved.
    {
        testing::GameHarness game(1, &saved);
        game.open(1);
        Drive drive(game);
        game.clearTraffic();
        ASSERT_TRUE(drive.untilHint());
        game.seconds(0.5);
        EXPECT_TRUE(drive.hintShown()) << "it stays up while the player holds";
        drive.car.HandleAccelerationInout(false);
        game.frames(1);
        EXPECT_FALSE(drive.hintShown());
        EXPECT_EQ(saved.readInt(keys::kCrossingHintSeen, 0), 1);
    }
    // Every later launch: never again, holding all the way through the crossing.
    {
        testing::GameHarness game(1, &saved);
        game.open(1);
        Drive drive(game);
        game.clearTraffic();
        EXPECT_FALSE(drive.untilHint());
    }
}

TEST(RunMoneyCounter, AFarePopUpFliesIntoTheCounterWhichCountsItOnArrival) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    auto& car = *game.world().findFirst<PlayerController>();
    EXPECT_FALSE(game.find("Run money")->activeInHierarchy()) << "the menu shows the saved money instead";
    game.find("StartButton")->getComponent<engine::Button>()->click();
    game.frames(1);
    EXPECT_TRUE(game.find("Run money")->activeInHierarchy());
    const engine::Label& number = *game.find("Run money text")->getComponent<engine::Label>();
    EXPECT_EQ(number.text, "0");

    // A fare paid as a passenger pays it: the run money at once, a pop-up where it was paid.
    const auto& popupTemplate = *game.world().findFirst<Pasanger>()->moneyEffect;
    const auto pay = [&](int fare) {
        GameManager::instance->AddMoney(fare);
        engine::Object& popup = engine::instantiate(game.world(), popupTemplate, car.object().position(), 0);
        popup.getComponent<UIPickUpMessage>()->UpdateInfo(fare);
        return engine::refTo(popup);
    };
    auto first = pay(20);
    game.seconds(0.5);
    EXPECT_EQ(number.text, "0") << "not counted before it arrives";
    game.seconds(0.3);
    auto second = pay(30);

    // The first lands on the counter and is counted; the second is still on its way.
    const auto& counter = *game.world().findFirst<RunMoneyCounter>();
    const engine::Camera& camera = *engine::Camera::main(game.world());
    engine::Vec2 lastSeen;  // where its label was drawn in its last frame, reference pixels
    ASSERT_TRUE(game.until(
        [&] {
            if (!first->activeSelf()) return true;
            const engine::Vec2 at = first->getComponent<FlyToRunMoney>()->carriedPoint();
            lastSeen = camera.worldToReference(engine::Vec3{at.x, at.y, 0});
            return false;
        },
        1.5));
    EXPECT_EQ(number.text, "20");
    EXPECT_LT((lastSeen - counter.referencePoint()).length(), 40) << "its label ends on the counter";
    ASSERT_TRUE(game.until([&] { return number.text == "50"; }, 1.5));

    // A pop-up taken away before it arrives still counts.
    pay(5);
    game.frames(2);
    EXPECT_EQ(number.text, "50");
    for (FlyToRunMoney* flight : game.world().findAll<FlyToRunMoney>()) game.world().remove(flight->object());
    game.frames(2);
    EXPECT_EQ(number.text, "55");
}

TEST(EngineIdleOnCrash, TheNoteFallsToIdleAtACrashAndFollowsTheSpeedAgainAfterAContinue) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();
    auto& car = *game.world().findFirst<PlayerController>();
    auto& follower = *car.getComponent<engine::PathFollower>();
    const engine::AudioSource& engineNote = *car.audioSource;
    car.StartMove();
    car.HandleAccelerationInout(true);
    game.seconds(1.5);
    const float driving = engineNote.pitch;
    EXPECT_GT(driving, 1.0f);

    follower.setEnabled(false);  // the crash takes the taxi off its road; the finger stays down
    GameManager::instance->PlayerLost();
    game.frames(1);
    EXPECT_LT(engineNote.pitch, driving);
    EXPECT_GT(engineNote.pitch, 0.9f) << "it falls, it does not snap";
    game.seconds(2);
    EXPECT_NEAR(engineNote.pitch, 0.2f, 0.01f) << "idle under the lose panel";

    GameManager::instance->ContinueDueAds();
    game.frames(1);
    EXPECT_NEAR(engineNote.pitch, driving, 0.01f) << "back at the speed model's note";
}

}  // namespace
}  // namespace moltrip
