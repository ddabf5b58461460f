// The finish, collisions and the continue after a crash, on a straight test track: a road from y 0
// to 30 that the car drives back and forth, the finish line at y 20, and two static crates beside the
// road that a test puts in the car's way.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/Collider.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

using State = PlayerController::State;

// Counts what the physics reports to the player car, beside the controller.
class ContactCounter : public engine::Component {
  public:
    int collisions = 0;
    int triggers = 0;

  protected:
    void onTriggerEnter(const engine::TriggerEnter&) override { ++triggers; }
    void onCollisionBegin(const engine::Collision&) override { ++collisions; }
};

// Counts the raises of both events while it lives.
struct EventCounter {
    EventCounter() {
        GameManager::PlayerWonEvent.add(this, [this] {
            ++won;
            if (onWon) onWon();
        });
        GameManager::PlayerLostEvent.add(this, [this] { ++lost; });
    }
    ~EventCounter() {
        GameManager::PlayerWonEvent.remove(this);
        GameManager::PlayerLostEvent.remove(this);
    }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    int won = 0;
    int lost = 0;
    std::function<void()> onWon;  // runs inside the raise, after the count
};

struct Track {
    Track() {
        game.openFile("TestTrack.json");
        car = game.find("Taxi");
        controller = car->getComponent<PlayerController>();
        contacts = &car->addComponent<ContactCounter>();
    }
    void drive() {
        controller->StartMove();
        controller->HandleAccelerationInout(true);
    }
    void putCrateOnRoad(const char* name, float y) { game.find(name)->setPosition({0, y, 0}); }
    float y() const { return car->position().y; }

    testing::GameHarness game;
    engine::Object* car = nullptr;
    PlayerController* controller = nullptr;
    ContactCounter* contacts = nullptr;
};

TEST(Finish, EachEntryPlaysTheSoundAndReportsTheWinAndTheCarDrivesOn) {
    Track track;
    auto& jingle = *track.game.find("Finish")->getComponent<engine::AudioSource>();
    EventCounter events;
    int playingAtWin = 0;
    events.onWon = [&] {
        playingAtWin += jingle.isPlaying();
        jingle.stop();  // so the next entry has to start it again
    };
    track.drive();

    // Up the road through the finish, to the end, and back down through it again.
    ASSERT_TRUE(track.game.until([&] { return events.won == 1; }, 10));
    EXPECT_NEAR(track.y(), 20 - 0.3 - 1.05, 0.3) << "the car's front meets the line";
    ASSERT_TRUE(track.game.until([&] { return events.won == 2; }, 10));
    EXPECT_EQ(playingAtWin, 2);
    EXPECT_EQ(events.lost, 0);

    // Won twice, and still under the player's control.
    EXPECT_EQ(track.controller->state, State::accelerate);
    track.controller->HandleAccelerationInout(false);
    track.game.frames(1);
    EXPECT_EQ(track.controller->state, State::decelerate);
    EXPECT_LT(track.controller->currentSpeed, 6);
}

// Every collision that begins reports the loss again; the loss does not stop the car.
TEST(Crash, EachCollisionReportsTheLossAndTheCarDrivesOn) {
    Track track;
    track.putCrateOnRoad("Crate 1", 8);
    track.putCrateOnRoad("Crate 2", 12);
    EventCounter events;
    track.drive();
    ASSERT_TRUE(track.game.until([&] { return track.y() > 15; }, 10));
    EXPECT_EQ(track.contacts->collisions, 2);
    EXPECT_EQ(events.lost, 2);
    EXPECT_EQ(events.won, 0);
    EXPECT_EQ(track.controller->state, State::accelerate);
    EXPECT_GT(track.controller->currentSpeed, 5.9f);
}

// After a continue the car's collider is off for 3 s: it hits nothing and crosses the finish unseen.
// The state from before the crash remains.
TEST(Crash, ContinueSwitchesTheColliderOffForThreeSeconds) {
    Track track;
    track.putCrateOnRoad("Crate 1", 8);
    track.putCrateOnRoad("Crate 2", 12);
    EventCounter events;
    auto& follower = *track.car->getComponent<engine::PathFollower>();
    engine::Collider& collider = *track.controller->carCollider;
    track.drive();
    ASSERT_TRUE(track.game.until([&] { return events.lost == 1; }, 10));
    // Whatever halted the car after the crash, the continue sets it going again.
    follower.setEnabled(false);
    const State state = track.controller->state;
    const float speed = track.controller->currentSpeed;

    const double continuedAt = track.game.world().time();
    track.controller->Continue();
    EXPECT_FALSE(collider.enabled());
    EXPECT_TRUE(follower.enabled());
    EXPECT_EQ(follower.speed, track.controller->getMinSpeed());
    EXPECT_EQ(track.controller->state, state);
    EXPECT_EQ(track.controller->currentSpeed, speed);
    track.game.frames(1);
    EXPECT_EQ(follower.speed, track.controller->currentSpeed) << "the next frame gives the car's own speed";

    ASSERT_TRUE(track.game.until([&] { return collider.enabled(); }, 4));
    EXPECT_NEAR(track.game.world().time() - continuedAt, 3, testing::kFrame);
    EXPECT_GT(track.y(), 21) << "past the second crate and the finish";
    EXPECT_EQ(track.contacts->collisions, 1);
    EXPECT_EQ(track.contacts->triggers, 0);
    EXPECT_EQ(events.lost, 1);
    EXPECT_EQ(events.won, 0);

    // Switched on again it reports as before: back down the road through the finish.
    ASSERT_TRUE(track.game.until([&] { return events.won == 1; }, 10));
    EXPECT_EQ(track.contacts->triggers, 1);
}

TEST(Crash, ASecondContinueWithinThreeSecondsSchedulesASecondSwitchOn) {
    Track track;
    track.putCrateOnRoad("Crate 1", 8);
    EventCounter events;
    engine::Collider& collider = *track.controller->carCollider;
    track.drive();
    ASSERT_TRUE(track.game.until([&] { return events.lost == 1; }, 10));
    const double firstAt = track.game.world().time();
    track.controller->Continue();
    track.game.seconds(1);
    track.controller->Continue();
    EXPECT_EQ(track.controller->pendingInvokes("EnableCarCollider"), 2);

    // The first schedule still switches it on 3 s after the first continue.
    ASSERT_TRUE(track.game.until([&] { return collider.enabled(); }, 3));
    EXPECT_NEAR(track.game.world().time() - firstAt, 3, testing::kFrame);
    EXPECT_EQ(track.controller->pendingInvokes("EnableCarCollider"), 1);
    track.game.seconds(1.1);
    EXPECT_EQ(track.controller->pendingInvokes("EnableCarCollider"), 0);
    EXPECT_TRUE(collider.enabled());
}

}  // namespace
}  // namespace moltrip
