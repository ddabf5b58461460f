// Box2D's step timers are replaced by no-ops (engine/physics/PhysicsWorld.cpp): the library must
// really call ours, or every step pays for gettimeofday again.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Box2dTimer, TheLibraryStepsWithTheEnginesSilentTimer) {
    b2Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(timer.GetMilliseconds(), 0);

    // Inside the library: a world with moving bodies steps and profiles nothing.
    b2World world(b2Vec2(0, -10));
    for (int i = 0; i < 20; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i) * 3, 0);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        world.CreateBody(&def)->CreateFixture(&box, 1);
    }
    for (int i = 0; i < 5; ++i) world.Step(0.02f, 8, 3);
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0);
    EXPECT_EQ(profile.solve, 0);
    EXPECT_EQ(profile.collide, 0);
}

}  // namespace
