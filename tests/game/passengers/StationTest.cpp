// A station with a passenger serves once; one without stops the car on every entry and stays
// active. The car is put back before a station along its path to enter it a second time.

#include "PassengerScenes.h"

namespace moltrip::passengertest {
namespace {

engine::PathFollower& follower(GameHarness& game) { return *car(game).getComponent<engine::PathFollower>(); }

TEST(Station, AStationWithAPassengerServesOnce) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    startHolding(game);
    runToStop(game, "station1");
    Station& first = station(game, "station1");
    ASSERT_TRUE(game.until([&] { return !stopped(game); }, 5));
    EXPECT_FALSE(first.isActive);
    engine::Object* rider = car(game).pasanger.get();
    ASSERT_NE(rider, nullptr);

    follower(game).distanceTravelled = 5;  // back before station1
    Timeline timeline(game);
    timeline.watch("stopped", [&] { return stopped(game); });
    timeline.watch("past", [&] { return car(game).object().position().y > first.object().position().y + 3; });
    timeline.run(4);
    ASSERT_GT(timeline.at("past", 0), 0) << "the car drove through station1 again";
    EXPECT_LT(timeline.at("stopped", 0), 0) << "an inactive station does not stop the car";
    EXPECT_EQ(car(game).pasanger.get(), rider) << "and nobody got off";
    EXPECT_EQ(car(game).pendingInvokes("PasangerExit"), 0);
}

TEST(Station, AStationWithoutAPassengerStopsTheCarOnEveryEntry) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    startHolding(game);
    for (const char* s : {"station1", "station2", "station3", "station4"}) runToStop(game, s);
    Station& last = station(game, "station4");
    ASSERT_TRUE(game.until([&] { return !stopped(game); }, 5));
    EXPECT_TRUE(last.isActive);
    last.SpawnPasanger();
    EXPECT_TRUE(last.isActive) << "calling nobody leaves the station active";

    follower(game).distanceTravelled -= 4;
    runToStop(game, "station4", 5);
    EXPECT_TRUE(last.isActive);
    EXPECT_EQ(car(game).pasanger, nullptr);
    EXPECT_EQ(car(game).pendingInvokes("GoFromStation"), 0) << "empty: nothing sends the car on";
    const engine::Vec3 standing = car(game).object().position();
    game.seconds(2);
    EXPECT_TRUE(stopped(game));
    EXPECT_EQ(car(game).object().position(), standing);
}

}  // namespace
}  // namespace moltrip::passengertest
