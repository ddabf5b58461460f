// The crash reaction on the test track: the taxi, which carries it in every level, hits a crate.
#include <gtest/gtest.h>

#include "engine/paths/PathFollower.h"
#include "engine/physics/RigidBody.h"
#include "game/driving/PlayerController.h"
#include "game/traffic/DestroyOverTime.h"
#include "game/traffic/DisableFollowerOnCrash.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

// Each track is a ready-made crash: building one opens the test track, moves a crate onto the
// taxi's road at y 8 and sets the taxi driving with the screen held. A test then only runs frames
// until the hit.
struct CrashTrack {
    testing::GameHarness game;
    engine::Object* car = nullptr;
    CrashTrack() {
        game.openFile("TestTrack.json");
        car = game.find("Taxi");
        car->getComponent<DisableFollowerOnCrash>()->setEnabled(true);  // the fixture switches it off
        game.find("Crate 1")->setPosition({0, 8, 0});
        auto* controller = car->getComponent<PlayerController>();
        controller->StartMove();
        controller->HandleAccelerationInout(true);
    }
    // Counts by name among the world's top objects, each match adding 1, so an effect parented to
    // something else would be missed.
    int effects() {
        int n = 0;
        for (const auto& root : game.world().roots()) n += root->name() == "Crash effect";
        return n;
    }
};

TEST(CrashReaction, TheFirstCollisionLetsGoOfTheRoadSpinsTheCarAndShowsOneEffect) {
    CrashTrack track;
    auto& follower = *track.car->getComponent<engine::PathFollower>();
    // The follower is only switched off, not removed, so this reference stays good after the
    // crash. The effect is counted at once, before its short life can run out.
    ASSERT_TRUE(track.game.until([&] { return !follower.enabled(); }, 10)) << "the crate stops the ride";
    EXPECT_EQ(track.effects(), 1);
    engine::Object* effect = nullptr;
    for (const auto& root : track.game.world().roots())
        if (root->name() == "Crash effect") effect = root.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position().z, 0) << "in the road's plane";
    EXPECT_NEAR(effect->position().y, 8 - 0.5, 0.3) << "where the car's nose met the crate";

    track.game.frames(2);
    auto& body = *track.car->getComponent<engine::RigidBody>();
    EXPECT_LT(body.linearVelocity().y, 0) << "knocked back, away from the crate";
    EXPECT_NE(body.angularVelocity(), 0) << "and spinning";
    EXPECT_EQ(track.car->getComponent<DisableFollowerOnCrash>(), nullptr) << "it reacts once";

    // The effect goes after its lifetime; a later collision makes no other.
    track.game.seconds(1.2);
    EXPECT_EQ(track.effects(), 0);
}

// The default lifetime is 1 s, so a removal asked for with that value would leave the object
// standing after one frame. Only a new request made with lifetime 0 lets the reference go empty
// this soon.
TEST(CrashReaction, DestroyOverTimeWithNoLifetimeRemovesAtTheEndOfTheFrame) {
    testing::GameHarness game;
    auto& object = game.world().createObject("short-lived");
    auto ref = engine::refTo(object);
    auto& timer = object.addComponent<DestroyOverTime>();
    timer.lifeTime = 0;
    timer.setEnabled(false);
    timer.setEnabled(true);  // each enabling asks again; the earliest removal wins
    game.frames(1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace moltrip
