#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace {

using engine::Component;
using engine::Object;
using engine::World;

class Caller : public Component {
  public:
    std::vector<std::string> calls;
    void call(const std::string& name, float delay) {
        invoke(name, delay,
               [this, name] { calls.push_back(name + "@" + std::to_string(world().frameCount())); });
    }
    void repeat(const std::string& name, float delay, float interval) {
        invokeRepeating(name, delay, interval,
                        [this, name] { calls.push_back(name + "@" + std::to_string(world().frameCount())); });
    }
};

struct Fixture {
    World world;
    Caller* caller = nullptr;
    Fixture() {
        auto o = std::make_shared<Object>("o");
        caller = &o->addComponent<Caller>();
        world.adopt({o});
        world.frame(0.1);  // frame 1: start
    }
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i) world.frame(seconds);
    }
};

TEST(DelayedCalls, RunOnceInTheFrameTheirDelayHasPassed) {
    Fixture f;
    f.caller->call("drop", 0.5f);  // at t = 0.1, due at 0.6: frame 6
    f.caller->call("now", 0.0f);   // scheduled between frames: runs in the next frame
    f.frames(10);
    EXPECT_EQ(f.caller->calls, (std::vector<std::string>{"now@2", "drop@6"}));
}

TEST(DelayedCalls, FollowScaledTimeAndStopWhilePaused) {
    Fixture f;
    f.caller->call("half", 0.3f);
    f.world.setTimeScale(0.0f);
    f.frames(20);
    EXPECT_TRUE(f.caller->calls.empty());
    f.world.setTimeScale(0.5f);
    f.frames(5);  // 0.25 s of game time
    EXPECT_TRUE(f.caller->calls.empty());
    f.frames(1);
    EXPECT_EQ(f.caller->calls.size(), 1u);
}

TEST(DelayedCalls, EachSchedulingIsIndependentAndCancelStopsEveryOneOfThatNameOnly) {
    Fixture f;
    Caller* other = nullptr;
    {
        auto o = std::make_shared<Object>("other");
        other = &o->addComponent<Caller>();
        f.world.adopt({o});
    }
    f.caller->repeat("skid", 0.0f, 0.3f);
    f.caller->repeat("skid", 0.0f, 0.3f);
    f.caller->call("skid", 0.2f);
    f.caller->call("keep", 0.2f);
    other->call("skid", 0.2f);
    EXPECT_EQ(f.caller->pendingInvokes("skid"), 3);
    f.frames(1);
    EXPECT_EQ(std::count(f.caller->calls.begin(), f.caller->calls.end(), "skid@2"), 2)
        << "two schedules, two runs";
    f.caller->cancelInvoke("skid");
    EXPECT_EQ(f.caller->pendingInvokes("skid"), 0);
    f.caller->calls.clear();
    f.frames(5);
    EXPECT_EQ(f.caller->calls, (std::vector<std::string>{"keep@3"}));
    EXPECT_EQ(other->calls, (std::vector<std::string>{"skid@3"}))
        << "another component's call of that name stays";
}

TEST(DelayedCalls, RepeatingCallsKeepTheirIntervalAndPileUp) {
    Fixture f;
    // Scheduled at t = 0.1 s; due at 0.1, 0.3, 0.5, 0.7: the interval counts from the schedule, not
    // from the frame that happened to run it.
    f.caller->repeat("tick", 0.0f, 0.2f);
    f.frames(6);  // frames 2..7, t = 0.2 .. 0.7
    EXPECT_EQ(f.caller->calls, (std::vector<std::string>{"tick@2", "tick@3", "tick@5", "tick@7"}));
}

TEST(DelayedCalls, AreDroppedWhenTheirComponentIsRemoved) {
    Fixture f;
    f.caller->call("later", 0.3f);
    f.caller->removeSelf();
    f.frames(1);
    EXPECT_EQ(f.world.pendingCallCount(), 0);
    f.frames(5);  // nothing runs on a removed component
}

TEST(DelayedCalls, ACallThatSchedulesItselfWithNoDelayRunsOncePerFrame) {
    Fixture f;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        f.caller->invoke("again", 0.0f, again);
    };
    f.caller->invoke("again", 0.0f, again);
    f.frames(3);
    EXPECT_EQ(runs, 3);
}

// A component that schedules its own declared operations by name, as the game's components do.
class Lamp : public Component {
  public:
    int flashes = 0;
    int blinks = 0;
    void Flash() { ++flashes; }
    static void describe(engine::TypeBuilder<Lamp>& type) {
        type.method("Flash", &Lamp::Flash).delayedCall("Blink", &Lamp::Blink);
    }

  private:
    void Blink() { ++blinks; }
};

// The name is written once: it is the operation's declared name. A name the type does not declare
// is refused when it is scheduled, and an operation only the component schedules is not bindable.
TEST(DelayedCalls, ByNameRunTheDeclaredOperationAndRefuseAnUndeclaredName) {
    engine::TypeRegistry types;
    types.add<Lamp>("Lamp");
    World world;
    world.setService<engine::OperationLookup>(&types);
    Lamp& lamp = world.createObject("lamp").addComponent<Lamp>();
    world.frame(0.1);

    lamp.invoke("Flash", 0.15f);
    lamp.invokeRepeating("Blink", 0, 0.1f);
    for (int i = 0; i < 3; ++i) world.frame(0.1);
    EXPECT_EQ(lamp.flashes, 1);
    const int blinks = lamp.blinks;
    EXPECT_GE(blinks, 3);
    lamp.cancelInvoke("Blink");
    world.frame(0.1);
    EXPECT_EQ(lamp.blinks, blinks);

    EXPECT_THROW(lamp.invoke("Flahs", 1), std::logic_error);
    EXPECT_EQ(lamp.pendingInvokes("Flahs"), 0);
    EXPECT_NE(types.find("Lamp")->findMethod("Flash"), nullptr);
    EXPECT_EQ(types.find("Lamp")->findMethod("Blink"), nullptr);
}

}  // namespace
