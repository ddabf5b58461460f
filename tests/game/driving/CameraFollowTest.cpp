// The follow camera on the straight test track: a road from y 0 to 30 with the finish at y 20.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/driving/CameraFollow.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

struct Track {
    Track() {
        game.openFile("TestTrack.json");
        car = game.find("Taxi");
        camera = game.find("Main Camera");
        follow = camera->getComponent<CameraFollow>();
    }
    void drive() {
        auto* controller = car->getComponent<PlayerController>();
        controller->StartMove();
        controller->HandleAccelerationInout(true);
    }
    engine::Vec3 goal() const { return car->position() + engine::Vec3{0, 0, -10}; }

    testing::GameHarness game;
    engine::Object* car = nullptr;
    engine::Object* camera = nullptr;
    CameraFollow* follow = nullptr;
};

void expectNear(engine::Vec3 a, engine::Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Each frame closes a tenth of the gap to the car (10 units in front of the road), whether the car
// stands or drives: the camera glides from wherever it starts and never jumps. Counted in frames,
// so the same at 30, 60 and 120 frames a second.
TEST(CameraFollow, GlidesATenthOfTheGapEachFrame) {
    for (const double frame : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
        SCOPED_TRACE(std::to_string(frame) + " s a frame");
        Track track;
        track.game.frameSeconds = frame;
        EXPECT_FLOAT_EQ(track.follow->smoothness, 0.1f);
        EXPECT_TRUE(track.follow->follow);
        const engine::Vec3 start{4, -3, -20};
        track.camera->setPosition(start);

        // A goal that does not move is approached but never passed.
        const engine::Vec3 goal = track.goal();
        for (int n = 1; n <= 40; ++n) {
            track.game.frames(1);
            const float remaining = std::pow(0.9f, static_cast<float>(n));
            expectNear(track.camera->position(), goal + (start - goal) * remaining, 1e-4f,
                       "frame " + std::to_string(n));
            EXPECT_GT(track.camera->position().x, goal.x);
        }

        track.drive();
        for (int n = 1; n <= 60; ++n) {  // before the finish, even at 30 frames a second
            const engine::Vec3 before = track.camera->position();
            track.game.frames(1);
            expectNear(track.camera->position(), before + (track.goal() - before) * 0.1f, 1e-4f,
                       "driving, frame " + std::to_string(n));
        }
        EXPECT_GT(track.car->position().y, 1) << "the car drove off";
    }
}

TEST(CameraFollow, SmoothnessOfOneSitsOnTheGoalAndZeroStaysStill) {
    struct Case {
        float smoothness;
        bool onGoal;  // false: stays where it started
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2.5f, true}, Case{-1, false}}) {
        SCOPED_TRACE("smoothness " + std::to_string(c.smoothness));
        Track track;
        track.follow->smoothness = c.smoothness;
        const engine::Vec3 start{-2, 5, -10};
        track.camera->setPosition(start);
        track.drive();
        for (int n = 1; n <= 60; ++n) {
            track.game.frames(1);
            expectNear(track.camera->position(), c.onGoal ? track.goal() : start, 1e-5f,
                       "frame " + std::to_string(n));
        }
    }
}

// Either end of the run stops the camera where it is while the car drives on; a continued run makes
// it follow again.
TEST(CameraFollow, StopsOnEitherEventAndFollowsAgainAfterAContinue) {
    const std::pair<const char*, std::function<void()>> events[] = {
        {"won", [] { GameManager::instance->PlayerWon(); }},
        {"lost", [] { GameManager::instance->PlayerLost(); }},
    };
    for (const auto& [name, raise] : events) {
        SCOPED_TRACE(name);
        Track track;
        track.drive();
        track.game.frames(30);
        raise();
        EXPECT_FALSE(track.follow->follow);
        const engine::Vec3 stoppedAt = track.camera->position();
        const float carAt = track.car->position().y;
        track.game.frames(60);
        EXPECT_EQ(track.camera->position(), stoppedAt);
        EXPECT_GT(track.car->position().y, carAt + 3);

        GameManager::instance->ContinueDueAds();
        EXPECT_TRUE(track.follow->follow);
        const engine::Vec3 before = track.camera->position();
        track.game.frames(1);
        expectNear(track.camera->position(), before + (track.goal() - before) * 0.1f, 1e-4f,
                   "after the continue");
    }
}

// A disabled camera neither moves nor reacts to the events; enabled again, it reacts again.
TEST(CameraFollow, ADisabledCameraIgnoresTheEvents) {
    Track track;
    track.drive();
    track.game.frames(10);
    track.follow->setEnabled(false);
    const engine::Vec3 at = track.camera->position();
    GameManager::instance->PlayerLost();
    EXPECT_TRUE(track.follow->follow);
    track.game.frames(30);
    EXPECT_EQ(track.camera->position(), at);

    track.follow->setEnabled(true);
    track.game.frames(1);
    EXPECT_NE(track.camera->position(), at);
    GameManager::instance->PlayerWon();
    EXPECT_FALSE(track.follow->follow);
}

}  // namespace
}  // namespace moltrip
