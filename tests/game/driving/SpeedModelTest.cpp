// The player car's speed model, hold input and station stops, in the shipped first level.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/paths/PathFollower.h"
#include "engine/ui/InputSystem.h"
#include "game/driving/PlayerController.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/Station.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

using State = PlayerController::State;

struct Car {
    explicit Car(testing::GameHarness& game)
        : object(*game.find("Taxi")),
          controller(*object.getComponent<PlayerController>()),
          follower(*object.getComponent<engine::PathFollower>()),
          lights(*game.find("Brake lights")) {}
    engine::Object& object;
    PlayerController& controller;
    engine::PathFollower& follower;
    engine::Object& lights;
};

float pitchFor(float speed) { return speed / (6.0f - 1.0f) * 0.8f + 0.2f; }

TEST(SpeedModel, TheLevelStartsStoppedWithTheSceneDefaults) {
    testing::GameHarness game;
    game.openFile("TestTrack.json");  // the kit's taxi as it is; a level may set its own crawl
    Car car(game);
    EXPECT_EQ(car.controller.state, State::stop);
    EXPECT_FLOAT_EQ(car.controller.getMaxSpeed(), 6);
    EXPECT_FLOAT_EQ(car.controller.getMinSpeed(), 1);
    EXPECT_FLOAT_EQ(car.controller.getAcceleration(), 0.2f);
    // The start hands the crawl speed to the follower, which takes its first frame's step at it
    // before the speed model sets the standing speed; from then on the car stands.
    EXPECT_NEAR(car.follower.distanceTravelled, car.controller.getMinSpeed() * testing::kFrame, 1e-6);
    const float y = car.object.position().y;
    game.frames(30);
    EXPECT_EQ(car.controller.currentSpeed, 0);
    EXPECT_EQ(car.follower.speed, 0);
    EXPECT_TRUE(car.lights.activeSelf());
    EXPECT_EQ(car.object.position().y, y);
}

// Each frame closes 20 % of the gap to the target, counted in frames and not in seconds: the same
// sequences at 30, 60 and 120 frames a second.
TEST(SpeedModel, FrameSequencesFromTheThreeStarts) {
    struct Case {
        const char* name;
        std::function<void(PlayerController&)> begin;
        std::vector<float> speeds;  // after each of the first frames
        bool lightsShown;
        float target;
    };
    const std::vector<Case> cases = {
        {"accelerate from 0",
         [](PlayerController& c) {
             c.StartMove();
             c.HandleAccelerationInout(true);
         },
         {1.2f, 2.16f, 2.928f, 3.5424f, 4.03392f},
         false,
         6},
        {"release from 6",
         [](PlayerController& c) {
             c.StartMove();
             c.HandleAccelerationInout(true);
             c.currentSpeed = 6;
             c.HandleAccelerationInout(false);
         },
         {5, 4.2f, 3.56f, 3.048f, 2.6384f, 2.31072f, 2.048576f, 1.8388608f},
         true,
         1},
        {"creep from 0 after the start",
         [](PlayerController& c) { c.StartMove(); },
         {0.2f, 0.36f, 0.488f, 0.5904f},
         true,
         1},
    };
    for (const double frame : {1.0 / 30, 1.0 / 60, 1.0 / 120})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(frame) + " s a frame");
            testing::GameHarness game;
            game.openFile("TestTrack.json");
            game.frameSeconds = frame;
            Car car(game);
            c.begin(car.controller);
            for (std::size_t i = 0; i < c.speeds.size(); ++i) {
                game.frames(1);
                EXPECT_NEAR(car.controller.currentSpeed, c.speeds[i], 1e-5) << "frame " << i + 1;
                EXPECT_EQ(car.follower.speed, car.controller.currentSpeed) << "frame " << i + 1;
                EXPECT_EQ(car.lights.activeSelf(), c.lightsShown) << "frame " << i + 1;
            }
            // The approach never passes its target, from above or from below (at 60 frames a second; at
            // 30 the car would reach a station first).
            if (frame != testing::kFrame) continue;
            const bool rising = c.speeds.front() < c.target;
            float previous = car.controller.currentSpeed;
            for (int i = 0; i < 80; ++i) {
                game.frames(1);
                const float v = car.controller.currentSpeed;
                if (rising) {
                    EXPECT_LE(v, c.target);
                    EXPECT_GE(v, previous);
                } else {
                    EXPECT_GE(v, c.target);
                    EXPECT_LE(v, previous);
                }
                previous = v;
            }
            EXPECT_NEAR(car.controller.currentSpeed, c.target, 1e-4);
        }
}

// The engine sound's pitch follows the speed just computed: 0.2 at rest, 0.36 at the crawl, 1.16 at
// the top speed. A state outside the three leaves the speed as it is, and the pitch follows it.
TEST(SpeedModel, PitchFollowsTheSpeedOfTheFrame) {
    struct Case {
        int state;
        float speedBefore;
        float speedAfter;
        float pitch;
    };
    const Case cases[] = {
        {2, 3.0f, 0, 0.2f},       // stop: at rest at once
        {1, 1.0f, 1.0f, 0.36f},   // decelerate at the crawl speed
        {0, 6.0f, 6.0f, 1.16f},   // accelerate at the top speed
        {7, 2.5f, 2.5f, 0.6f},    // not a state: the speed stays
        {-1, 4.0f, 4.0f, 0.84f},  // nor is this one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        testing::GameHarness game;
        game.openFile("TestTrack.json");
        Car car(game);
        car.controller.state = static_cast<State>(c.state);
        car.controller.currentSpeed = c.speedBefore;
        game.frames(1);
        EXPECT_NEAR(car.controller.currentSpeed, c.speedAfter, 1e-6);
        EXPECT_NEAR(car.controller.audioSource->pitch, c.pitch, 1e-6);
        EXPECT_EQ(car.follower.speed, car.controller.currentSpeed);
    }

    // Near the top speed the pitch approaches 1.16 from below.
    testing::GameHarness game;
    game.openFile("TestTrack.json");
    Car car(game);
    car.controller.StartMove();
    car.controller.HandleAccelerationInout(true);
    game.frames(25);
    const float pitch = car.controller.audioSource->pitch;
    EXPECT_LT(pitch, 1.16f);
    EXPECT_GT(pitch, 1.15f);
    EXPECT_NEAR(pitch, pitchFor(car.controller.currentSpeed), 1e-6);
}

// Another component (a slow-down, say) changes the car's speeds through the controller: the model
// drives with them from the next frame, and speeds the car cannot drive with are refused whole.
TEST(SpeedModel, SpeedsSetByAnotherComponentDriveTheModel) {
    testing::GameHarness game;
    game.openFile("TestTrack.json");
    Car car(game);
    car.controller.StartMove();
    car.controller.HandleAccelerationInout(true);
    game.frames(60);
    ASSERT_NEAR(car.controller.currentSpeed, 6, 1e-3);

    CarSpeeds slow = car.controller.speeds();
    slow.maxSpeed = 3;
    ASSERT_TRUE(car.controller.setSpeeds(slow));
    const float before = car.controller.currentSpeed;
    game.frames(1);
    EXPECT_EQ(car.controller.currentSpeed, nextSpeed(State::accelerate, before, slow));
    EXPECT_LT(car.controller.currentSpeed, 5.5f);
    game.frames(60);
    EXPECT_NEAR(car.controller.currentSpeed, 3, 1e-3);
    EXPECT_NEAR(car.follower.speed, 3, 1e-3);

    const CarSpeeds unusable[] = {{1, 1, 0.2f}, {0.5f, 1, 0.2f}, {6, -1, 0.2f}, {6, 1, 1.5f}, {6, 1, -0.1f}};
    for (const CarSpeeds& bad : unusable) {
        SCOPED_TRACE("max " + std::to_string(bad.maxSpeed) + " min " + std::to_string(bad.minSpeed) +
                     " acceleration " + std::to_string(bad.acceleration));
        EXPECT_FALSE(car.controller.setSpeeds(bad));
        EXPECT_EQ(car.controller.getMaxSpeed(), 3);
        EXPECT_EQ(car.controller.getMinSpeed(), 1);
        EXPECT_EQ(car.controller.getAcceleration(), 0.2f);
    }
}

TEST(SpeedModel, StateOutsideTheThreeLeavesSpeedAndBrakeLightsAsTheyAre) {
    for (bool lightsShown : {true, false}) {
        SCOPED_TRACE(lightsShown ? "lights shown" : "lights hidden");
        testing::GameHarness game;
        game.open(1);
        Car car(game);
        car.controller.state = static_cast<State>(3);
        car.controller.currentSpeed = 2.5f;
        car.lights.setActive(lightsShown);
        car.follower.speed = 0;
        const float start = car.object.position().y;
        game.frames(60);
        EXPECT_EQ(car.controller.currentSpeed, 2.5f);
        EXPECT_EQ(car.lights.activeSelf(), lightsShown);
        // The follower still receives the speed: the car drives on at 2.5 units per second.
        EXPECT_EQ(car.follower.speed, 2.5f);
        EXPECT_NEAR(car.object.position().y - start, 2.5, 0.1);
    }
}

// A press or release while stopped only records the input; the car leaves the station as the input
// was at that moment, whoever sends it on.
TEST(SpeedModel, HoldInputWhileStoppedIsRecordedAndGoFromStationUsesIt) {
    struct Case {
        const char* name;
        State before;
        std::vector<bool> inputs;  // presses (true) and releases, in order
        State afterInput;
        State afterGo;
    };
    const Case cases[] = {
        {"press while stopped", State::stop, {true}, State::stop, State::accelerate},
        {"release while stopped", State::stop, {false}, State::stop, State::decelerate},
        {"press then release while stopped", State::stop, {true, false}, State::stop, State::decelerate},
        {"press while decelerating", State::decelerate, {true}, State::accelerate, State::accelerate},
        {"release while accelerating", State::accelerate, {false}, State::decelerate, State::decelerate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::GameHarness game;
        game.open(1);
        Car car(game);
        car.controller.state = c.before;
        for (bool pressed : c.inputs) car.controller.HandleAccelerationInout(pressed);
        EXPECT_EQ(car.controller.state, c.afterInput);
        EXPECT_EQ(car.controller.isAccelerating, c.inputs.back());
        if (c.before == State::stop) {
            game.frames(20);
            EXPECT_EQ(car.controller.currentSpeed, 0);
            EXPECT_TRUE(car.lights.activeSelf());
        }
        car.controller.GoFromStation();
        EXPECT_EQ(car.controller.state, c.afterGo);
    }

    // After the start and before any press or release the input counts as held: a first boarding
    // sends the car off accelerating.
    testing::GameHarness game;
    game.open(1);
    Car car(game);
    car.controller.StartMove();
    EXPECT_EQ(car.controller.state, State::decelerate);
    EXPECT_TRUE(car.controller.isAccelerating);
    car.controller.GoFromStation();
    EXPECT_EQ(car.controller.state, State::accelerate);
}

// The scene's press surface is bound to the hold input: the Space key holds it as a press does.
TEST(SpeedModel, ThePressSurfaceOfTheLevelDrivesTheHoldInput) {
    testing::GameHarness game;
    auto& input = game.world().addSystem(std::make_unique<engine::InputSystem>());
    game.open(1);
    Car car(game);
    input.push(engine::InputEvent::keyDown(engine::Key::space));
    game.frames(1);
    EXPECT_EQ(car.controller.state, State::stop) << "ignored before the start";
    EXPECT_TRUE(car.controller.isAccelerating);
    input.push(engine::InputEvent::keyUp(engine::Key::space));
    game.frames(1);
    EXPECT_FALSE(car.controller.isAccelerating);

    car.controller.StartMove();
    input.push(engine::InputEvent::keyDown(engine::Key::space));
    game.frames(1);
    EXPECT_EQ(car.controller.state, State::accelerate);
    input.push(engine::InputEvent::keyUp(engine::Key::space));
    game.frames(1);
    EXPECT_EQ(car.controller.state, State::decelerate);
    EXPECT_FALSE(car.controller.isAccelerating);
}

TEST(StationStop, AnActiveStationStopsTheCarAtOnceAndAnInactiveOneChangesNothing) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active station" : "inactive station");
        testing::GameHarness game;
        game.open(1);
        Car car(game);
        Station& station = *game.find("station1")->getComponent<Station>();
        Pasanger& waiting = *game.find("passenger1")->getComponent<Pasanger>();
        engine::Object* waitSpot = waiting.getMovePoint();
        station.isActive = active;
        car.controller.StartMove();
        car.controller.HandleAccelerationInout(true);

        float speedBefore = 0;
        const bool stopped = game.until(
            [&] {
                if (car.controller.state == State::stop) return true;
                speedBefore = car.controller.currentSpeed;
                return car.object.position().y > 16;
            },
            10);
        ASSERT_TRUE(stopped);
        if (active) {
            // No braking ramp: the frame that reports the entry already drives at 0.
            EXPECT_EQ(car.controller.state, State::stop);
            EXPECT_GT(speedBefore, 5);
            EXPECT_EQ(car.controller.currentSpeed, 0);
            EXPECT_EQ(car.follower.speed, 0);
            EXPECT_TRUE(car.lights.activeSelf());
            EXPECT_FALSE(station.isActive);
            EXPECT_EQ(waiting.getMovePoint(), &car.object) << "the waiting passenger was called";
            // Nobody is aboard, so nothing is scheduled: the car waits for the boarding.
            EXPECT_EQ(car.controller.pendingInvokes("GoFromStation"), 0);
            EXPECT_EQ(car.controller.pendingInvokes("PasangerExit"), 0);
        } else {
            EXPECT_EQ(car.controller.state, State::accelerate);
            EXPECT_GT(car.controller.currentSpeed, 5.9f);
            EXPECT_FALSE(car.lights.activeSelf());
            EXPECT_EQ(waiting.getMovePoint(), waitSpot) << "the passenger still waits";
        }
    }
}

// With a rider aboard the car drops it off 0.5 s after stopping and drives on at 0.8 s.
TEST(StationStop, ARiderGetsOffAtHalfASecondAndTheCarLeavesAtPointEight) {
    testing::GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    Car car(game);
    engine::Object& rider = *game.find("passenger1");
    // Nobody waits at the second station, so no boarding sends the car on early.
    game.find("station2")->getComponent<Station>()->pasanger.reset();
    car.controller.StartMove();
    car.controller.HandleAccelerationInout(true);

    ASSERT_TRUE(game.until([&] { return car.controller.pasanger.get() == &rider; }, 20)) << "boarding";
    EXPECT_EQ(car.controller.state, State::accelerate) << "held since the start";
    ASSERT_TRUE(game.until([&] { return car.controller.state == State::stop; }, 30)) << "second station";
    const double stoppedAt = game.world().time();
    EXPECT_FALSE(rider.activeSelf());

    ASSERT_TRUE(game.until([&] { return rider.activeSelf(); }, 2));
    EXPECT_NEAR(game.world().time() - stoppedAt, 0.5, 1.5 * testing::kFrame);
    EXPECT_FALSE(car.controller.pasanger);
    EXPECT_NEAR(rider.position().x, car.object.position().x, 0.05);
    EXPECT_NEAR(rider.position().y, car.object.position().y, 0.05);
    EXPECT_EQ(car.controller.state, State::stop);

    ASSERT_TRUE(game.until([&] { return car.controller.state != State::stop; }, 2));
    EXPECT_NEAR(game.world().time() - stoppedAt, 0.8, 1.5 * testing::kFrame);
    EXPECT_EQ(car.controller.state, State::accelerate);
}

}  // namespace
}  // namespace moltrip
