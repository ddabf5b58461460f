// Bézier paths: lengths, points and rotations at distances, end-of-path modes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathTypes.h"

namespace {

using namespace engine;

// Multiplied by the radius, it gives the distance from an anchor to its handle, along the tangent;
// the curve then follows the circle closely but not exactly, hence the looser tolerances in the
// circle tests.
constexpr float kHandle = 0.5522847f;  // the handle length of a quarter circle of radius 1

// Each test gets a fresh fixture and so an empty world. The helpers return references to
// components that the world's objects hold, so they must not be used after the world is gone.
class Paths : public ::testing::Test {
  protected:
    World world;

    // Takes the curve's controls as they are: anchor, two handles, anchor, with neighbouring
    // segments sharing an anchor. An open path of n segments therefore needs 3n + 1 of them: 4 for
    // one, 7 for two.
    BezierPath& path(std::vector<Vec2> controls, bool closed = false) {
        auto& p = world.createObject("road").addComponent<BezierPath>();
        p.controlPoints = std::move(controls);
        p.closed = closed;
        return p;
    }
    // Takes only the points to pass through; the path works out the handles itself.
    BezierPath& throughPoints(std::vector<Vec2> points, bool closed = false) {
        auto& p = world.createObject("road").addComponent<BezierPath>();
        p.points = std::move(points);
        p.closed = closed;
        return p;
    }
};

// Evaluates the point expression once, though both coordinates are checked. The do-while makes it
// a single statement, so it can be the body of a loop without braces.
#define EXPECT_POINT_NEAR(actual, ex, ey, tolerance) \
    do {                                             \
        const Vec2 a_ = (actual);                    \
        EXPECT_NEAR(a_.x, (ex), (tolerance));        \
        EXPECT_NEAR(a_.y, (ey), (tolerance));        \
    } while (0)

TEST_F(Paths, StraightSegmentIsMeasuredByLengthWhateverItsHandles) {
    // Handles bunched at the start make the curve's own parameter run unevenly along the line.
    BezierPath& p = path({{0, 0}, {0.5f, 0}, {1, 0}, {10, 0}});
    EXPECT_NEAR(p.length(), 10, 1e-4f);
    // Halfway through its parameter this curve is only at x = 0.375 * 0.5 + 0.375 * 1 + 0.125 * 10
    // = 1.8125, not 5, so using distance over length as the parameter would fail here.
    for (float d : {0.0f, 0.3f, 1.0f, 2.5f, 5.0f, 7.5f, 9.99f})
        EXPECT_POINT_NEAR(p.pointAtDistance(d, EndOfPathMode::stop), d, 0, 2e-4f);
    EXPECT_NEAR(p.rotationAtDistance(3), -90, 1e-3f);  // +y turned onto +x
}

TEST_F(Paths, QuarterCircleIsMeasuredAndFacedAlongItsTangent) {
    const float r = 10;
    BezierPath& p = path({{r, 0}, {r, r * kHandle}, {r * kHandle, r}, {0, r}});
    const float quarter = kPi * r / 2;
    EXPECT_NEAR(p.length(), quarter, 0.005f);
    const PathPose start = p.poseAtDistance(0, EndOfPathMode::stop);
    EXPECT_POINT_NEAR(start.point, r, 0, 1e-4f);
    EXPECT_NEAR(start.rotation, 0, 1e-3f);  // heading up (+y)
    const PathPose middle = p.poseAtDistance(quarter / 2, EndOfPathMode::stop);
    // Half the arc is 45 degrees, where both coordinates are 10 * 0.7071 = 7.071.
    EXPECT_POINT_NEAR(middle.point, r * std::sqrt(0.5f), r * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(middle.rotation, 45, 0.1f);
    const PathPose end = p.poseAtDistance(p.length(), EndOfPathMode::stop);
    EXPECT_POINT_NEAR(end.point, 0, r, 1e-4f);
    EXPECT_NEAR(end.rotation, 90, 1e-3f);  // heading left (-x)
    // Equal distances are equal arcs: at a third of the length the angle is a third of 90 degrees.
    const PathPose third = p.poseAtDistance(quarter / 3, EndOfPathMode::stop);
    EXPECT_NEAR(std::atan2(third.point.y, third.point.x), kPi / 6, 2e-3f);
}

TEST_F(Paths, WaypointsOnACircleMakeACircle) {
    BezierPath& p = throughPoints({{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, true);
    EXPECT_EQ(p.segmentCount(), 4);
    EXPECT_NEAR(p.length(), 2 * kPi * 10, 0.02f);
    // A quarter is about 15.7 long, so these distances touch all four segments: 0 and 7 the first,
    // 23 the second, 40 the third and 55 the last.
    for (float d : {0.0f, 7.0f, 23.0f, 40.0f, 55.0f}) {
        const Vec2 q = p.pointAtDistance(d);
        EXPECT_NEAR(q.length(), 10, 0.03f) << d;
    }
    // Passing through every waypoint, the last one joined back to the first.
    EXPECT_POINT_NEAR(p.pointAtDistance(p.length() / 2), -10, 0, 0.02f);
    const auto& line = p.localPolyline();
    // Points shared by two segments are stored once, so only one is added to the samples of the
    // four segments: the closing point, which repeats the first waypoint.
    ASSERT_EQ(line.size(), 4u * BezierPath::kSamplesPerSegment + 1);
    EXPECT_POINT_NEAR(line.back(), 10, 0, 1e-5f);
}

TEST_F(Paths, OpenWaypointPathRunsThroughItsPointsAndLeavesAlongItsFirstLeg) {
    BezierPath& p = throughPoints({{0, 0}, {0, 10}, {10, 10}});
    EXPECT_EQ(p.segmentCount(), 2);
    // The rotation is 0 along +y, the direction of the first leg, and -90 along +x, the direction
    // of the last.
    EXPECT_NEAR(p.rotationAtDistance(0, EndOfPathMode::stop), 0, 1e-3f);
    EXPECT_POINT_NEAR(p.pointAtDistance(p.length(), EndOfPathMode::stop), 10, 10, 1e-4f);
    EXPECT_NEAR(p.rotationAtDistance(p.length(), EndOfPathMode::stop), -90, 1e-3f);
    // The controls are available for a road renderer or a checker.
    EXPECT_EQ(p.curveControls().size(), 7u);
}

TEST_F(Paths, PlacementOfThePathObjectApplies) {
    BezierPath& p = path({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    p.object().setPosition({100, 0, 0});
    p.object().setRotation(90);
    p.object().setLocalScale({2, 2});
    EXPECT_NEAR(p.length(), 6, 1e-4f);  // world units
    // The local line is 3 long on +x; scaled by 2 it measures 6, turned by 90 it points up, and
    // moved it ends at (100, 6).
    EXPECT_POINT_NEAR(p.pointAtDistance(6, EndOfPathMode::stop), 100, 6, 1e-4f);
    // The line itself faces -90, and the object's 90 brings that to 0.
    EXPECT_NEAR(p.rotationAtDistance(1), 0, 1e-3f);
    const auto world = p.worldPolyline();
    EXPECT_POINT_NEAR(world.back(), 100, 6, 1e-4f);

    p.object().setPosition({0, 0, 0});  // followed without a rebuild
    EXPECT_POINT_NEAR(p.pointAtDistance(6, EndOfPathMode::stop), 0, 6, 1e-4f);
}

TEST(PathFraction, EndOfPathModesOverDistancesBeyondBothEnds) {
    struct Row {
        double distance;
        double loop, reverse, stop;
    };
    const double length = 10;
    // Loop wraps, so -2.5 is the same as 7.5 and exactly 10 is back at 0. Reverse runs there and
    // back over 20, so 12.5 lies at 20 - 12.5 = 7.5, and negative distances mirror positive ones.
    // Stop holds at the nearer end. The large distance is an even number of lengths plus 2.5, so
    // reverse is on its way out again.
    const Row rows[] = {
        {0, 0, 0, 0},
        {2.5, 0.25, 0.25, 0.25},
        {10, 0, 1, 1},
        {12.5, 0.25, 0.75, 1},
        {20, 0, 0, 1},
        {25, 0.5, 0.5, 1},
        {-2.5, 0.75, 0.25, 0},
        {-10, 0, 1, 0},
        {-12.5, 0.75, 0.75, 0},
        {-20, 0, 0, 0},
        {1e6 + 2.5, 0.25, 0.25, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        EXPECT_NEAR(pathFraction(r.distance, length, EndOfPathMode::loop), r.loop, 1e-9);
        EXPECT_NEAR(pathFraction(r.distance, length, EndOfPathMode::reverse), r.reverse, 1e-9);
        EXPECT_NEAR(pathFraction(r.distance, length, EndOfPathMode::stop), r.stop, 1e-9);
    }
    EXPECT_EQ(pathFraction(5, 0, EndOfPathMode::loop), 0);  // an empty path
    // The exact comparison also rules out a NaN result, since NaN equals nothing.
    EXPECT_EQ(pathFraction(NAN, 10, EndOfPathMode::loop), 0);
}

TEST_F(Paths, PointsAtDistancesFollowTheMode) {
    BezierPath& p = throughPoints({{0, 0}, {10, 0}});
    EXPECT_POINT_NEAR(p.pointAtDistance(12.5f, EndOfPathMode::loop), 2.5f, 0, 1e-3f);
    EXPECT_POINT_NEAR(p.pointAtDistance(12.5f, EndOfPathMode::reverse), 7.5f, 0, 1e-3f);
    EXPECT_POINT_NEAR(p.pointAtDistance(12.5f, EndOfPathMode::stop), 10, 0, 1e-3f);
    EXPECT_POINT_NEAR(p.pointAtDistance(-2.5f, EndOfPathMode::loop), 7.5f, 0, 1e-3f);
}

TEST_F(Paths, MalformedPathsAreNamedAndStayPut) {
    LogCapture log;
    // Five controls fit no whole number of segments: one takes 4 and two take 7.
    BezierPath& wrongCount = path({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // Named after the component was added but before the first measurement; the message has to
    // carry this name.
    wrongCount.object().setName("Main Road");
    EXPECT_EQ(wrongCount.length(), 0);
    EXPECT_TRUE(log.contains("'Main Road'"));
    EXPECT_TRUE(log.contains("controlPoints"));
    EXPECT_POINT_NEAR(wrongCount.pointAtDistance(3), 0, 0, 0);

    // One waypoint makes no segment, so each distance is answered with the point itself. There is
    // no direction to report, and the rotation only has to be a finite number.
    BezierPath& single = throughPoints({{4, 5}});
    EXPECT_EQ(single.segmentCount(), 0);
    EXPECT_POINT_NEAR(single.pointAtDistance(3), 4, 5, 0);
    EXPECT_TRUE(std::isfinite(single.rotationAtDistance(3)));

    BezierPath& empty = throughPoints({});
    EXPECT_EQ(empty.length(), 0);
    EXPECT_POINT_NEAR(empty.pointAtDistance(1), 0, 0, 0);

    // A handle on its anchor leaves no tangent there; the rotation is still the road's direction.
    BezierPath& sharp = path({{0, 0}, {0, 0}, {10, 0}, {10, 0}});
    EXPECT_NEAR(sharp.rotationAtDistance(0, EndOfPathMode::stop), -90, 0.5f);
    EXPECT_NEAR(sharp.rotationAtDistance(10, EndOfPathMode::stop), -90, 0.5f);
}

// A scale of 1e30 makes the path's length infinite: looking a distance up used to index outside the
// path's table and crash. The path is taken as its first point and named once.
TEST_F(Paths, APathScaledBeyondAnyLengthIsAPointNamedOnce) {
    LogCapture log;
    BezierPath& p = path({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    p.object().setLocalScale({1e30f, 1e30f});
    for (float distance : {0.0f, 1.0f, 1e20f, std::numeric_limits<float>::infinity()}) {
        for (auto mode : {EndOfPathMode::stop, EndOfPathMode::loop, EndOfPathMode::reverse}) {
            EXPECT_POINT_NEAR(p.pointAtDistance(distance, mode), 0, 0, 1e-6f);
            (void)p.poseAtDistance(distance, mode);
        }
    }
    EXPECT_EQ(p.length(), 0);
    // All the lookups above, for every distance and mode, may add just this one message between
    // them.
    EXPECT_EQ(log.count("'road': its length after scaling is not finite"), 1) << log.text();
    // Scaled back, it is a path again.
    p.object().setLocalScale({1, 1});
    EXPECT_NEAR(p.length(), 3, 1e-4f);
}

TEST_F(Paths, RebuildPicksUpChangedPoints) {
    BezierPath& p = throughPoints({{0, 0}, {10, 0}});
    EXPECT_NEAR(p.length(), 10, 1e-4f);
    p.points = {{0, 0}, {0, 4}};
    // The length was already measured from the old points, so the rebuild has to replace what was
    // worked out from them.
    p.rebuild();
    EXPECT_NEAR(p.length(), 4, 1e-4f);
}

TEST(PathTypes, RegisteredWithTheirSceneFields) {
    TypeRegistry registry;
    registerPathTypes(registry);
    const TypeInfo* path = registry.find("BezierPath");
    // Stops the test here if the type is missing, as the lines below go through the pointer; the
    // follower is guarded in the same way.
    ASSERT_NE(path, nullptr);
    EXPECT_NE(path->findField("points"), nullptr);
    EXPECT_NE(path->findField("controlPoints"), nullptr);
    EXPECT_NE(path->findField("closed"), nullptr);
    const TypeInfo* follower = registry.find("PathFollower");
    ASSERT_NE(follower, nullptr);
    for (const char* field : {"path", "speed", "endOfPathMode"})
        EXPECT_NE(follower->findField(field), nullptr) << field;
}

}  // namespace
