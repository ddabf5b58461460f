// The warning markers on the test track: the taxi waits at the foot of a straight road up the
// screen (x = 0, y from 0 to 30) under the level kit's camera, and a lane crosses the road at some
// height, its cars coming from far beyond the view's left edge (the view is 16 wide).

#include <gtest/gtest.h>

#include <string>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/TrafficWarnings.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

constexpr float kCarSpeed = 6;     // the small car's
constexpr float kLaneStart = -40;  // x where the lane begins

struct Track {
    testing::GameHarness game;
    TrafficWarnings* warnings = nullptr;
    engine::Camera* camera = nullptr;

    Track() {
        game.openFile("TestTrack.json");
        warnings = game.world().findFirst<TrafficWarnings>();
        camera = engine::Camera::main(game.world());
    }
    // A lane across the taxi's road at height y, driven left to right, with one car made at once.
    engine::PathFollower& car(float y) {
        auto& lane = game.world().createObject("Lane").addComponent<engine::BezierPath>();
        lane.points = {{kLaneStart, y}, {40, y}};
        lane.rebuild();
        engine::Object& spawnerObject = game.world().createObject("Spawner");
        spawnerObject.setPosition({kLaneStart, y, 0});
        auto& spawner = spawnerObject.addComponent<CarSpawner>();
        spawner.path = engine::refTo(lane);
        spawner.carTemplates = {
            game.runtime().assets().load<engine::Template>("Templates/Traffic/SmallCarBlue")};
        game.frames(1);  // the spawner starts
        game.frames(1);  // and makes its first car
        spawner.setEnabled(false);
        engine::PathFollower* made = nullptr;
        for (engine::PathFollower* f : game.world().findAll<engine::PathFollower>())
            if (f->path.get() == &lane) made = f;
        EXPECT_NE(made, nullptr);
        return *made;
    }
    float leftEdge() const { return camera->referenceToWorld({0, 0}).x; }
};

TEST(TrafficWarnings, ACarComingUnseenIsMarkedAtTheEdgeWhereItWillComeInGrowingAsItNears) {
    Track track;
    ASSERT_NE(track.warnings, nullptr) << "the level kit carries the warnings";
    const float laneY = 10;
    engine::PathFollower& car = track.car(laneY);
    // It comes within reach of the road (2 m from it) after 38 m, 6.3 s, and is first marked
    // kHorizon (4.5 s) before.
    const double reaches = (-TrafficWarnings::kRouteReach - kLaneStart) / kCarSpeed;
    track.game.seconds(reaches - TrafficWarnings::kHorizon - 0.3);
    EXPECT_TRUE(track.warnings->warnings().empty()) << "further away than the horizon";

    track.game.seconds(0.6);
    ASSERT_EQ(track.warnings->warnings().size(), 1u);
    const TrafficWarning first = track.warnings->warnings().front();
    EXPECT_NEAR(first.edgePoint.x, track.leftEdge(), 0.05f) << "on the left edge";
    EXPECT_NEAR(first.edgePoint.y, laneY, 0.05f) << "where its lane comes in";
    EXPECT_NEAR(first.heading.x, 1, 1e-3f) << "driving right";
    EXPECT_NEAR(first.heading.y, 0, 1e-3f);
    const double left = (-TrafficWarnings::kRouteReach - kLaneStart - car.distanceTravelled) / kCarSpeed;
    EXPECT_NEAR(first.secondsToRoute, left, 0.02);
    EXPECT_TRUE(track.warnings->marks(car.object()));

    const engine::Object* marker = track.game.find("Traffic warning");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_NEAR(marker->rotation(), -90, 0.1f) << "pointing the way the car drives";
    const float farScale = marker->worldPlacement().scale.x;
    track.game.seconds(1);
    EXPECT_LT(track.warnings->warnings().front().secondsToRoute, first.secondsToRoute - 0.9f);
    EXPECT_GT(marker->worldPlacement().scale.x, farScale + 0.05f) << "it grows as the car nears";

    // Once the car is well inside the view it is seen, and the marker goes.
    ASSERT_TRUE(track.game.until([&] { return car.object().position().x > track.leftEdge() + 1.2f; }, 10));
    EXPECT_TRUE(track.warnings->warnings().empty());
    EXPECT_FALSE(marker->activeInHierarchy());
}

TEST(TrafficWarnings, OnlyCarsComingToTheRoadAheadAndNearEnoughAreMarked) {
    struct Case {
        const char* what;
        float laneY;
        float taxiAt;  // how far up its road the taxi stands
        bool marked;
    };
    // The taxi could be 27 m on (its top speed for the 4.5 s horizon) when a car arrives.
    for (const Case& c : {Case{"a crossing ahead beyond the top of the view", 22, 0, true},
                          Case{"a crossing the taxi has passed", 5, 10, false},
                          Case{"a crossing further ahead than the taxi can get", 29.5f, 0, false}}) {
        SCOPED_TRACE(c.what);
        Track track;
        track.game.find("Taxi")->getComponent<engine::PathFollower>()->distanceTravelled = c.taxiAt;
        engine::PathFollower& car = track.car(c.laneY);
        track.game.seconds(2.5);  // about 3.8 s from the road
        ASSERT_EQ(track.warnings->warnings().size(), c.marked ? 1u : 0u);
        if (!c.marked) continue;
        const engine::Vec2 edge = track.warnings->warnings().front().edgePoint;
        EXPECT_NEAR(edge.x, track.leftEdge(), 0.05f);
        EXPECT_LT(edge.y, c.laneY - 3) << "below the trip bar, as near the car as the view allows";
        // A car that crashes has left its road: no more marker.
        car.setEnabled(false);
        track.game.frames(1);
        EXPECT_TRUE(track.warnings->warnings().empty());
    }
}

}  // namespace
}  // namespace moltrip
