// The path follower's contract: what moves its object, when, and where to.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"

namespace {

using namespace engine;

constexpr double kFrame = 0.1;  // seconds

// A straight road of length 10 along +x from the origin.
BezierPath& straightRoad(World& world, const char* tag = "") {
    Object& o = world.createObject("road");
    o.setTag(tag);
    auto& p = o.addComponent<BezierPath>();
    p.points = {{0, 0}, {10, 0}};
    return p;
}

Object& car(World& world) {
    Object& o = world.createObject("car");
    o.setPosition({3, 3, 7});
    o.setRotation(45);
    return o;
}

TEST(PathFollower, Defaults) {
    PathFollower f;
    EXPECT_EQ(f.speed, 5);
    EXPECT_EQ(f.endOfPathMode, EndOfPathMode::loop);
    EXPECT_EQ(f.distanceTravelled, 0);
    EXPECT_FALSE(f.path);
    EXPECT_TRUE(f.enabled());
}

TEST(PathFollower, AdvancesBySpeedTimesFrameThenPlacesAndFacesAlongThePath) {
    struct Row {
        float speed;
        EndOfPathMode mode;
        int frames;
        float distance;  // travelled
        float x;         // where the car is
    };
    const Row rows[] = {
        {5, EndOfPathMode::loop, 1, 0.5f, 0.5f}, {5, EndOfPathMode::loop, 24, 12, 2},
        {5, EndOfPathMode::stop, 24, 12, 10},    {5, EndOfPathMode::reverse, 24, 12, 8},
        {5, EndOfPathMode::reverse, 44, 22, 2},  {-5, EndOfPathMode::loop, 1, -0.5f, 9.5f},
        {-5, EndOfPathMode::stop, 1, -0.5f, 0},  {-5, EndOfPathMode::reverse, 1, -0.5f, 0.5f},
        {0, EndOfPathMode::loop, 3, 0, 0},  // speed 0 still places the car on the path
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "speed " << r.speed << " mode " << static_cast<int>(r.mode)
                                        << " frames " << r.frames);
        World world;
        BezierPath& road = straightRoad(world);
        Object& o = car(world);
        auto& f = o.addComponent<PathFollower>();
        f.path = refTo(road);
        f.speed = r.speed;
        f.endOfPathMode = r.mode;
        for (int i = 0; i < r.frames; ++i) world.frame(kFrame);
        EXPECT_NEAR(f.distanceTravelled, r.distance, 1e-4f);
        EXPECT_NEAR(o.position().x, r.x, 1e-3f);
        EXPECT_NEAR(o.position().y, 0, 1e-4f);
        EXPECT_EQ(o.position().z, 7);           // depth is not the path's
        EXPECT_NEAR(o.rotation(), -90, 1e-3f);  // +y along +x
    }
}

// A follower below a moved, turned and scaled parent still lands on the path in the world, facing
// along it, and keeps its own depth and scale.
TEST(PathFollower, UnderAParentItIsPlacedInTheWorld) {
    World world;
    BezierPath& road = straightRoad(world);
    Object& parent = world.createObject("carrier");
    parent.setLocalPlacement({{4, -2, 1}, 30, {2, 0.5f}});
    Object& o = world.createObject("car", &parent);
    o.setLocalPlacement({{1, 1, 6}, 10, {1.5f, 1.5f}});
    auto& f = o.addComponent<PathFollower>();
    f.path = refTo(road);
    f.speed = 30;
    world.frame(kFrame);  // 3 along the road
    const Placement placed = o.worldPlacement();
    EXPECT_NEAR(placed.position.x, 3, 1e-4f);
    EXPECT_NEAR(placed.position.y, 0, 1e-4f);
    EXPECT_NEAR(placed.position.z, 7, 1e-5f);  // the parent's 1 and its own 6
    EXPECT_NEAR(placed.rotation, -90, 1e-3f);
    EXPECT_NEAR(o.localScale().x, 1.5f, 1e-6f);
    EXPECT_NEAR(o.localScale().y, 1.5f, 1e-6f);
}

// The tag is the game's: it hands it to the world. Without it a follower with no path stays put.
TEST(PathFollower, WithoutAPathItTakesTheMainRoadAtStart) {
    World world;
    engine::FallbackPath fallback{"Main Road"};
    world.setService(&fallback);
    straightRoad(world);
    BezierPath& main = straightRoad(world, "Main Road");
    Object& o = car(world);
    auto& f = o.addComponent<PathFollower>();
    world.frame(kFrame);
    EXPECT_EQ(f.path.get(), &main);
    EXPECT_NEAR(o.position().x, 0.5f, 1e-4f);
}

TEST(PathFollower, APathSetBeforeStartStays) {
    World world;
    engine::FallbackPath fallback{"Main Road"};
    world.setService(&fallback);
    straightRoad(world, "Main Road");
    BezierPath& side = straightRoad(world);
    side.object().setPosition({0, 20, 0});
    Object& o = car(world);
    auto& f = o.addComponent<PathFollower>();
    f.path = refTo(side);
    world.frame(kFrame);
    EXPECT_EQ(f.path.get(), &side);
    EXPECT_NEAR(o.position().y, 20, 1e-4f);
}

TEST(PathFollower, WithNoMainRoadItStaysWithoutAPathAndDoesNotMove) {
    World world;
    Object& o = car(world);
    auto& f = o.addComponent<PathFollower>();
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    EXPECT_FALSE(f.path);
    EXPECT_EQ(f.distanceTravelled, 0);
    EXPECT_EQ(o.position(), (Vec3{3, 3, 7}));
    EXPECT_EQ(o.rotation(), 45);
}

TEST(PathFollower, DisabledItNeitherAdvancesNorPlacesAndResumesFromItsDistance) {
    World world;
    BezierPath& road = straightRoad(world);
    Object& o = car(world);
    auto& f = o.addComponent<PathFollower>();
    f.path = refTo(road);
    world.frame(kFrame);
    world.frame(kFrame);
    ASSERT_NEAR(f.distanceTravelled, 1, 1e-5f);

    f.setEnabled(false);
    o.setPosition({50, 50, 0});  // the physics has it now
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    EXPECT_NEAR(f.distanceTravelled, 1, 1e-5f);
    EXPECT_EQ(o.position(), (Vec3{50, 50, 0}));

    f.setEnabled(true);
    world.frame(kFrame);
    EXPECT_NEAR(f.distanceTravelled, 1.5f, 1e-5f);
    EXPECT_NEAR(o.position().x, 1.5f, 1e-4f);
}

TEST(PathFollower, SpeedWrittenInAFrameIsUsedAtTheNextAdvance) {
    World world;
    BezierPath& road = straightRoad(world);
    Object& o = car(world);
    auto& f = o.addComponent<PathFollower>();
    f.path = refTo(road);
    world.frame(kFrame);  // 0.5
    f.speed = 20;
    world.frame(kFrame);  // + 2
    EXPECT_NEAR(f.distanceTravelled, 2.5f, 1e-5f);
    world.setTimeScale(0);  // paused: no advance, still placed
    o.setPosition({0, 9, 0});
    world.frame(kFrame);
    EXPECT_NEAR(f.distanceTravelled, 2.5f, 1e-5f);
    EXPECT_NEAR(o.position().y, 0, 1e-5f);
}

}  // namespace
