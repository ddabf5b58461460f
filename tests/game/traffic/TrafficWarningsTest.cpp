// The warning markers on the test track: the taxi waits at the foot of a straight road up the
// screen (x = 0, y from 0 to 30) under the level kit's camera, and a lane crosses the road at some
// height, its cars coming from far beyond the view's left edge (the view is 16 wide).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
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
    // A lane across the taxi's road at height y, driven left to right, with `count` cars made on it
    // by its spawner, first made first.
    std::vector<engine::PathFollower*> cars(float y, std::size_t count) {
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
        std::vector<engine::PathFollower*> made;
        const auto onLane = [&] {
            made.clear();
            for (engine::PathFollower* f : game.world().findAll<engine::PathFollower>())
                if (f->path.get() == &lane) made.push_back(f);
            return made.size() >= count;
        };
        game.frames(1);  // it makes its first car at once
        EXPECT_TRUE(game.until(onLane, 10));
        spawner.setEnabled(false);
        std::sort(made.begin(), made.end(),
                  [](auto* a, auto* b) { return a->distanceTravelled > b->distanceTravelled; });
        return made;
    }
    engine::PathFollower& car(float y) { return *cars(y, 1).front(); }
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

TEST(TrafficWarnings, AQueueOnOneLaneShowsOneMarkerForItsFirstCarWhichTheNextTakesOverAsItIsSeen) {
    Track track;
    const std::vector<engine::PathFollower*> queue = track.cars(10, 3);
    ASSERT_EQ(queue.size(), 3u);
    // Put the queue 3.0, 3.7 and 4.25 s from the road, all beyond the left edge (at -8).
    const float placed[] = {20, 16, 12.5f};
    for (std::size_t i = 0; i < queue.size(); ++i) queue[i]->distanceTravelled = placed[i];
    const auto secondsLeft = [&](const engine::PathFollower& car) {
        return (-TrafficWarnings::kRouteReach - kLaneStart - car.distanceTravelled) / kCarSpeed;
    };
    const auto shownMarkers = [&] {
        std::vector<const engine::Object*> shown;
        for (const engine::SpriteRenderer* s : track.game.world().findAll<engine::SpriteRenderer>())
            if (s->object().name() == "Traffic warning" && s->object().activeInHierarchy())
                shown.push_back(&s->object());
        return shown;
    };
    const auto echoShown = [](const engine::Object& marker) {
        return !marker.children().empty() && marker.children().front()->activeInHierarchy();
    };
    track.game.frames(1);

    ASSERT_EQ(track.warnings->warnings().size(), 1u) << "one marker for the lane, not a column of them";
    const TrafficWarning& lead = track.warnings->warnings().front();
    EXPECT_NEAR(lead.secondsToRoute, secondsLeft(*queue[0]), 0.02) << "the car that gets there first";
    EXPECT_EQ(lead.carsBehind, 2);
    for (const engine::PathFollower* car : queue)
        EXPECT_TRUE(track.warnings->marks(car->object())) << "the cars behind count as marked";
    std::vector<const engine::Object*> shown = shownMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(echoShown(*shown.front())) << "the echo says more follow";

    // The first car comes into view: the next one takes the marker over, and so on.
    ASSERT_TRUE(
        track.game.until([&] { return queue[0]->object().position().x > track.leftEdge() + 1.2f; }, 10));
    ASSERT_EQ(track.warnings->warnings().size(), 1u);
    EXPECT_NEAR(track.warnings->warnings().front().secondsToRoute, secondsLeft(*queue[1]), 0.02);
    EXPECT_EQ(track.warnings->warnings().front().carsBehind, 1);
    EXPECT_FALSE(track.warnings->marks(queue[0]->object())) << "seen now";
    EXPECT_TRUE(track.warnings->marks(queue[2]->object()));
    ASSERT_TRUE(
        track.game.until([&] { return queue[1]->object().position().x > track.leftEdge() + 1.2f; }, 10));
    ASSERT_EQ(track.warnings->warnings().size(), 1u);
    EXPECT_EQ(track.warnings->warnings().front().carsBehind, 0);
    shown = shownMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(echoShown(*shown.front())) << "the last car of the queue is marked alone";
}

}  // namespace
}  // namespace moltrip
