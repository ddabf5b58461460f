// A stop, second by second, in the shipped first level: the car arrives empty at station1 and waits
// for its passenger; at station2 it brings passenger1 and picks up passenger2; at station4, the last
// stop, it only drops passenger3 off.

#include <algorithm>

#include "PassengerScenes.h"
#include "engine/ui/Label.h"
#include "game/passengers/PasangerPhrase.h"
#include "game/passengers/PhrasesManager.h"
#include "game/passengers/UIPickUpMessage.h"

namespace moltrip::passengertest {
namespace {

// The result is null until a component of the picked kind exists, so a watch that wraps it in a
// Ref stays false up to the first frame with one. With several, the first that the search lists
// wins.
engine::Object* firstWith(GameHarness& game, auto pick) {
    for (auto* c : pick(game.world())) return &c->object();
    return nullptr;
}

// The car arrives without a rider, so the stop queues neither the drop-off nor the timed
// departure, and the boarding alone has to set the car moving.
TEST(StopTimeline, EmptyCarWaitsForTheBoardingAndNothingIsScheduled) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    startHolding(game);
    const double t0 = runToStop(game, "station1");
    Pasanger& first = passenger(game, "passenger1");
    EXPECT_EQ(car(game).pasanger, nullptr);
    EXPECT_EQ(car(game).pendingInvokes("PasangerExit"), 0);
    EXPECT_EQ(car(game).pendingInvokes("GoFromStation"), 0);
    EXPECT_FALSE(station(game, "station1").isActive);
    EXPECT_EQ(first.getMovePoint(), &car(game).object()) << "called: it walks to the car";

    Timeline timeline(game);
    timeline.watch("boarded", [&] { return first.getIsInBus(); });
    timeline.watch("departed", [&] { return !stopped(game); });
    timeline.run(2);
    const double boardedAt = timeline.at("boarded", t0);
    // This must pass before the next check means anything: at() gives -1 for a condition that
    // never held, so a missed boarding and a missed departure would compare equal as -1 and -1.
    ASSERT_GT(boardedAt, 0) << "passenger1 never boarded";
    // Both conditions are stamped with the world time of the frame they first hold in, so equal
    // times mean the same frame.
    EXPECT_DOUBLE_EQ(timeline.at("departed", t0), boardedAt) << "the boarding sends the car on";
    EXPECT_EQ(car(game).pasanger.get(), &first.object());
    EXPECT_FALSE(first.object().activeSelf()) << "a rider hides inside the car";
    EXPECT_EQ(first.destination.get(), station(game, "station2").getSpawnPoint());
    EXPECT_EQ(boarded(), 1);
    EXPECT_EQ(delivered(), 0);
}

// A passenger far from the stop: the empty car stands still for as long as the walk takes.
TEST(StopTimeline, EmptyCarWaitsHoweverLongTheWalkIs) {
    GameHarness game;
    game.openFile("Passengers/FarPassenger.json");
    startHolding(game);
    const double t0 = runToStop(game, "station1");
    const engine::Vec3 standing = car(game).object().position();
    Pasanger& far = passenger(game, "passenger1");

    Timeline timeline(game);
    timeline.watch("boarded", [&] { return far.getIsInBus(); });
    timeline.watch("departed", [&] { return !stopped(game); });
    timeline.run(3.5);
    EXPECT_TRUE(stopped(game)) << "still waiting 3.5 s after the stop";
    EXPECT_EQ(car(game).currentSpeed, 0);
    EXPECT_EQ(car(game).object().position(), standing);
    // The second run keeps what the first recorded and extends the watch to 4.5 s after the stop,
    // enough to cover a boarding at about 3.7 s.
    timeline.run(1);
    // 4.5 units to the car's centre, 3.7 to its side: about 3.7 s at 1 unit per second.
    EXPECT_NEAR(timeline.at("boarded", t0), 3.7, 0.05);
    EXPECT_DOUBLE_EQ(timeline.at("departed", t0), timeline.at("boarded", t0));
}

TEST(StopTimeline, DropOffPopUpBubbleAndAnEarlierDepartureByTheBoarding) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    startHolding(game);
    runToStop(game, "station1");
    // The car may still be standing at station1 when this call begins. runToStop also checks the
    // distance to the named station, so that earlier stop does not end the wait.
    const double t0 = runToStop(game, "station2");
    Pasanger& rider = passenger(game, "passenger1");
    Pasanger& waiting = passenger(game, "passenger2");
    ASSERT_EQ(car(game).pasanger.get(), &rider.object()) << "the car arrives with passenger1";
    EXPECT_EQ(car(game).pendingInvokes("PasangerExit"), 1);
    EXPECT_EQ(car(game).pendingInvokes("GoFromStation"), 1);
    // Taken while the car stands, because it has driven off again by the time the drop-off
    // position is compared with it.
    const engine::Vec3 carAt = car(game).object().position();
    const std::vector<std::string>& phrases = PhrasesManager::instance->phrases;

    // These references turn empty when their object is removed from the world, which is how the
    // two "gone" watches below notice the removal.
    engine::Ref<engine::Object> popup, bubble;
    engine::Vec3 riderAtDropOff;
    Timeline timeline(game);
    // A watch is no longer evaluated once it has held, so the position stays that of the first
    // visible frame and is not overwritten as the rider walks away. Visibility is the signal
    // because getIsInBus stays true after the ride.
    timeline.watch("dropOff", [&] {
        if (!rider.object().activeSelf()) return false;
        riderAtDropOff = rider.object().position();
        return true;
    });
    timeline.watch("fare", [&] { return GameManager::instance->money == 20; });
    timeline.watch("deliveryBar", [&] { return delivered() == 1; });
    timeline.watch("popup", [&] {
        popup = engine::refTo(firstWith(game, [](engine::World& w) { return w.findAll<UIPickUpMessage>(); }));
        return bool(popup);
    });
    // The reference is also empty before the pop-up appears, so without the first half this would
    // hold in the very first frame. The watches run in name order, which puts "popup" before
    // "popupGone" within a frame.
    timeline.watch("popupGone", [&] { return timeline.at("popup", 0) > 0 && !popup; });
    timeline.watch("bubble", [&] {
        bubble = engine::refTo(firstWith(game, [](engine::World& w) { return w.findAll<PasangerPhrase>(); }));
        return bool(bubble);
    });
    timeline.watch("bubbleGone", [&] { return timeline.at("bubble", 0) > 0 && !bubble; });
    timeline.watch("boarded", [&] { return waiting.getIsInBus(); });
    timeline.watch("departed", [&] { return !stopped(game); });

    // The run is split because the texts can only be read while their objects exist: the pop-up
    // lives from 0.5 to 2.5 s and the bubble from 0.8 to 2.8 s. The three parts add up to about
    // 3.02 s, past the last removal.
    timeline.run(0.79);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getComponent<UIPickUpMessage>()->text->text, "+20");
    EXPECT_EQ(popup->position(), carAt) << "the pop-up appears where the rider gets off";
    timeline.run(0.03);
    ASSERT_TRUE(bubble);
    const std::string said = bubble->getComponent<PasangerPhrase>()->text->text;
    EXPECT_NE(std::find(phrases.begin(), phrases.end(), said), phrases.end()) << said;
    EXPECT_EQ(rider.endReplica, said);
    EXPECT_EQ(bubble->parent(), &rider.object()) << "the bubble walks with its passenger";
    timeline.run(2.2);

    expectAtDelay(timeline.at("dropOff", t0), 0.5, "drop-off");
    EXPECT_EQ(riderAtDropOff, carAt) << "shown again at the car";
    EXPECT_DOUBLE_EQ(timeline.at("fare", t0), timeline.at("dropOff", t0));
    EXPECT_DOUBLE_EQ(timeline.at("deliveryBar", t0), timeline.at("dropOff", t0));
    EXPECT_DOUBLE_EQ(timeline.at("popup", t0), timeline.at("dropOff", t0));
    // Created at 0.5 s and kept for 2 s, hence 2.5 s; the bubble likewise goes at 0.8 + 2 = 2.8 s.
    expectAtDelay(timeline.at("popupGone", t0), 2.5, "pop-up removal");
    expectAtDelay(timeline.at("bubble", t0), 0.8, "bubble");
    expectAtDelay(timeline.at("bubbleGone", t0), 2.8, "bubble removal");
    // passenger2 stands 0.7 units of walk from the car: it boards between the drop-off and 0.8 s,
    // and its boarding sends the car on at once.
    const double boardedAt = timeline.at("boarded", t0);
    EXPECT_GT(boardedAt, timeline.at("dropOff", t0));
    // Staying strictly below 0.8 s keeps the timed departure from being mistaken for the one the
    // boarding causes.
    EXPECT_LT(boardedAt, 0.8 - 1e-6);
    EXPECT_DOUBLE_EQ(timeline.at("departed", t0), boardedAt);
    EXPECT_EQ(car(game).pasanger.get(), &waiting.object());
    EXPECT_EQ(boarded(), 2);
    EXPECT_EQ(delivered(), 1);

    // The dropped-off rider walks to station2's spawn point at 1 unit per second.
    engine::Object* spawn = station(game, "station2").getSpawnPoint();
    ASSERT_EQ(rider.destination.get(), spawn);
    const engine::Vec3 before = rider.object().position();
    game.seconds(0.5);
    const engine::Vec3 after = rider.object().position();
    EXPECT_NEAR((after - before).length(), 0.5, 0.021);
    // The distance to the spawn point must shrink by as much as the rider moved, which shows it
    // walks straight there and not just 0.5 units in some direction.
    EXPECT_NEAR((spawn->position() - before).length() - (spawn->position() - after).length(), 0.5, 0.021);
    EXPECT_TRUE(rider.getIsInBus()) << "a delivered passenger stays marked as having ridden";
}

// Nobody boards at station4, so the GoFromStation call queued on arrival with a rider is what
// moves the car.
TEST(StopTimeline, WithoutABoardingTheCarLeavesAtEightTenths) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    startHolding(game);
    // Each stop has to be played through in turn, since passenger3 is only aboard at station4
    // after the earlier riders have been exchanged.
    for (const char* s : {"station1", "station2", "station3"}) runToStop(game, s);
    const double t0 = runToStop(game, "station4");
    Pasanger& rider = passenger(game, "passenger3");
    ASSERT_EQ(car(game).pasanger.get(), &rider.object());

    Timeline timeline(game);
    timeline.watch("dropOff", [&] { return rider.object().activeSelf(); });
    timeline.watch("departed", [&] { return !stopped(game); });
    timeline.run(1);
    expectAtDelay(timeline.at("dropOff", t0), 0.5, "drop-off");
    expectAtDelay(timeline.at("departed", t0), 0.8, "departure");
    EXPECT_EQ(car(game).pasanger, nullptr);
    // The three fares add up to 75, so each ride was paid once, the last at this stop.
    EXPECT_EQ(GameManager::instance->money, 20 + 30 + 25);
}

}  // namespace
}  // namespace moltrip::passengertest
