// The trip bars: the range is the passengers active when the level starts, one divider each; the
// boarding bar counts boardings and the delivery bar payments.

#include <utility>
#include <vector>

#include "PassengerScenes.h"

namespace moltrip::passengertest {
namespace {

std::size_t dividers(GameHarness& game) { return game.find("Passenger marks")->children().size(); }

TEST(TripBars, TheRangeCountsTheActivePassengersAtTheStart) {
    struct Case {
        const char* scene;
        float total;
    };
    for (const Case c :
         {Case{"Passengers/InactivePassenger.json", 2}, Case{"Passengers/NoPassengers.json", 0}}) {
        GameHarness game;
        game.openFile(c.scene);
        EXPECT_EQ(bars().getTotalPasangers(), c.total) << c.scene;
        EXPECT_EQ(bars().inProgressBar->maximum, c.total) << c.scene;
        EXPECT_EQ(bars().doneBar->maximum, c.total) << c.scene;
        EXPECT_EQ(boarded(), 0) << c.scene;
        EXPECT_EQ(delivered(), 0) << c.scene;
        EXPECT_EQ(dividers(game), static_cast<std::size_t>(c.total))
            << c.scene << ": one mark per counted passenger";
    }
}

// Through a whole level the bars move in the order of the stops, and always show exactly how many
// passengers have boarded (riding or delivered) and how many have paid (delivered).
TEST(TripBars, BarsFollowTheBoardingsAndPaymentsOfAWholeLevel) {
    GameHarness game;
    game.open(1);
    game.clearTraffic();  // the stops, not the crossings
    EXPECT_EQ(bars().inProgressBar->maximum, 3);
    EXPECT_EQ(dividers(game), 3u);
    std::vector<Pasanger*> all;
    for (const char* name : {"passenger1", "passenger2", "passenger3"}) all.push_back(&passenger(game, name));

    std::vector<std::pair<float, float>> seen{{boarded(), delivered()}};
    startHolding(game);
    const bool won = game.until(
        [&] {
            int rode = 0, paid = 0;
            for (Pasanger* p : all) {
                rode += p->getIsInBus();
                paid += p->getIsInBus() && p->object().activeSelf();
            }
            EXPECT_EQ(boarded(), rode);
            EXPECT_EQ(delivered(), paid);
            if (seen.back() != std::pair{boarded(), delivered()}) seen.emplace_back(boarded(), delivered());
            return game.find("Won panel")->activeSelf();
        },
        90);
    ASSERT_TRUE(won);
    const std::vector<std::pair<float, float>> expected{{0, 0}, {1, 0}, {1, 1}, {2, 1},
                                                        {2, 2}, {3, 2}, {3, 3}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace moltrip::passengertest
