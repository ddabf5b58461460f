// Boarding: only the player car picks a passenger up, once, called or not; a called passenger the
// car leaves behind walks after it and boards if it catches up.
//
// Passengers/Boarding.json: a straight road with "stray" standing on it (no station calls
// it); station1 calls "late", who stands too far away to board before the car leaves; station2 and
// station3 have nobody waiting.

#include "PassengerScenes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace moltrip::passengertest {
namespace {

TEST(Boarding, OnlyThePlayerCarBoardsOnceAndACalledPassengerLeftBehindCatchesUp) {
    GameHarness game;
    game.openFile("Passengers/Boarding.json");
    Pasanger& stray = passenger(game, "stray");
    Pasanger& late = passenger(game, "late");

    // Something that is not the player car touches the passenger: nothing happens.
    engine::Object& cart = game.world().createObject("Cart");
    cart.setPosition(stray.object().position());
    cart.addComponent<engine::RigidBody>().type = engine::BodyType::kinematic;
    cart.addComponent<engine::BoxCollider>();
    game.seconds(0.3);
    EXPECT_FALSE(stray.getIsInBus());
    EXPECT_TRUE(stray.object().activeSelf());
    EXPECT_EQ(car(game).pasanger, nullptr);
    EXPECT_EQ(boarded(), 0);
    game.world().remove(cart);
    game.frames(1);

    // The car drives into the uncalled passenger: it boards all the same and keeps its empty
    // destination.
    startHolding(game);
    ASSERT_TRUE(game.until([&] { return stray.getIsInBus(); }, 10));
    EXPECT_EQ(car(game).pasanger.get(), &stray.object());
    EXPECT_FALSE(stray.object().activeSelf());
    EXPECT_EQ(car(game).state, PlayerController::State::accelerate) << "the boarding sends the car on";
    EXPECT_EQ(stray.destination, nullptr);
    EXPECT_EQ(boarded(), 1);

    // station1: stray gets off on top of the car. That contact is not a second boarding.
    const double t0 = runToStop(game, "station1");
    Timeline timeline(game);
    timeline.watch("dropOff", [&] { return stray.object().activeSelf(); });
    timeline.watch("reboarded", [&] {
        return timeline.at("dropOff", 0) > 0 && car(game).pasanger.get() == &stray.object();
    });
    timeline.watch("departed", [&] { return !stopped(game); });
    timeline.run(0.6);
    expectAtDelay(timeline.at("dropOff", t0), 0.5, "drop-off");
    const engine::Vec3 droppedAt = stray.object().position();
    timeline.run(0.4);
    EXPECT_LT(timeline.at("reboarded", t0), 0) << "a passenger boards once";
    EXPECT_EQ(boarded(), 1);
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(stray.object().position(), droppedAt) << "without a destination it stays where it got off";

    // late needed 1.6 units of walk: the car left at 0.8 s without it, and it follows.
    expectAtDelay(timeline.at("departed", t0), 0.8, "departure");
    EXPECT_FALSE(late.getIsInBus());
    EXPECT_EQ(late.getMovePoint(), &car(game).object());
    const float gapBefore = (car(game).object().position() - late.object().position()).length();
    float walked = 0;
    for (int i = 0; i < 60; ++i) {
        const engine::Vec3 before = late.object().position();
        game.frames(1);
        walked += (late.object().position() - before).length();
    }
    EXPECT_NEAR(walked, 1.0, 0.021) << "1 unit per second";
    EXPECT_GT((car(game).object().position() - late.object().position()).length(), gapBefore);

    // station2: the car arrives empty and waits; late catches up, boards, and sends it on again.
    const double t2 = runToStop(game, "station2");
    EXPECT_EQ(car(game).pasanger, nullptr);
    EXPECT_EQ(car(game).pendingInvokes("GoFromStation"), 0);
    bool waited = true;
    ASSERT_TRUE(game.until(
        [&] {
            if (late.getIsInBus()) return true;
            waited = waited && stopped(game);
            return false;
        },
        15));
    EXPECT_GT(game.world().time() - t2, 1) << "late walked a while to reach the car";
    EXPECT_TRUE(waited) << "the empty car waited until late boarded";
    EXPECT_FALSE(stopped(game)) << "late's boarding sends the car on";
    EXPECT_EQ(car(game).pasanger.get(), &late.object());
    EXPECT_EQ(boarded(), 2);

    // station3: late gets off and walks back to station2's spawn point, the end of its ride.
    runToStop(game, "station3");
    game.seconds(0.6);
    EXPECT_TRUE(late.object().activeSelf());
    EXPECT_EQ(late.destination.get(), station(game, "station2").getSpawnPoint());
    EXPECT_EQ(delivered(), 2);
    EXPECT_EQ(GameManager::instance->money, 15 + 25);
}

}  // namespace
}  // namespace moltrip::passengertest
