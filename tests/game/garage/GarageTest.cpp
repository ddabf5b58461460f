// The garage: buying and choosing cars with the saved money, the car buttons' looks and saved keys,
// the money labels and the chosen-car displays (the taxi on the road, the large car in the garage).
// Everything runs on level 1 with its real garage panel, opened and pressed through its controls.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/LoadTemplate.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpriteCopy.h"
#include "game/driving/PlayerController.h"
#include "game/garage/CarPictures.h"
#include "game/garage/UICarChoose.h"
#include "game/garage/UICarPicManager.h"
#include "game/levels/SavedKeys.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

constexpr int kCars = 6;
constexpr int kNothing = -1000;  // a key that was never written

struct Garage {
    explicit Garage(engine::KeyValueStore* saved = nullptr) : game(1, saved) {}

    // Opens level 1, then the garage panel through the menu's garage button.
    void open() {
        game.open(1);
        openPanel();
    }
    void openPanel() {
        click("GarageButton");
        game.frames(1);  // the garage starts
    }
    void click(const std::string& control) {
        engine::Object* object = game.find(control);
        ASSERT_NE(object, nullptr) << control;
        object->getComponent<engine::Button>()->click();
    }
    void press(int car) { click("CarButton" + std::to_string(car)); }

    int saved(const std::string& key) { return game.store().readInt(key, kNothing); }
    int state(int car) { return saved(keys::carButton(car)); }
    UICarChoose& button(int car) {
        return *game.find("CarButton" + std::to_string(car))->getComponent<UICarChoose>();
    }
    bool bordered(int car) { return button(car).chooseBorder->activeSelf(); }
    bool lockShown(int car) { return button(car).locked->activeSelf(); }
    std::string text(const char* name) { return game.find(name)->getComponent<engine::Label>()->text; }
    UICarPicManager& manager() { return *game.world().findFirst<UICarPicManager>(); }

    const engine::Sprite* picture(int car) {
        return engine::templateSprite(*engine::loadTemplate(game.world(), carTemplatePath(car))).get();
    }
    const engine::Sprite* onTheRoad() {
        return game.find("Taxi")->getComponent<engine::SpriteRenderer>()->sprite.get();
    }
    const engine::Sprite* inTheGarage() {
        return game.find("Chosen car")->getComponent<engine::Image>()->sprite.get();
    }

    testing::GameHarness game;
};

// Every cell of the car state table: car 1 in each state, pressed with exactly the price saved,
// pressed one short of it, or left alone while the owned car 2 is pressed. "Car ID" starts at 4, car
// 0 at -1 and car 5 (the last one visited) at 2, so that every write shows.
TEST(Garage, EachStateAndPressFollowsTheStateTable) {
    enum class Press { enough, shortOfMoney, another };
    struct Case {
        int before;
        Press press;
        int after;
        bool pays;
        int carId;  // after the press
    };
    const Case cases[] = {
        {0, Press::enough, 3, true, 1},        {0, Press::shortOfMoney, 0, false, 4},
        {0, Press::another, 0, false, 2},      {1, Press::enough, 3, false, 1},
        {1, Press::shortOfMoney, 3, false, 1}, {1, Press::another, 1, false, 2},
        {3, Press::enough, 3, false, 1},       {3, Press::shortOfMoney, 3, false, 1},
        {3, Press::another, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.before) + ", press " +
                     std::to_string(static_cast<int>(c.press)));
        Garage garage;
        garage.game.store().writeInt(keys::carButton(1), c.before);
        garage.game.store().writeInt(keys::carButton(2), keys::carOwned);
        garage.game.store().writeInt(keys::carButton(0), -1);
        garage.game.store().writeInt(keys::carButton(5), 2);
        garage.game.store().writeInt(keys::kCarId, 4);
        garage.open();
        const int price = garage.manager().price;
        const int money = c.press == Press::shortOfMoney ? price - 1 : price;
        garage.game.store().writeInt(keys::kMoney, money);

        garage.press(c.press == Press::another ? 2 : 1);

        EXPECT_EQ(garage.state(1), c.after);
        EXPECT_EQ(garage.bordered(1), c.after == 3);
        EXPECT_EQ(garage.lockShown(1), c.after == 0);
        EXPECT_EQ(garage.saved(keys::kMoney), c.pays ? 0 : money);
        EXPECT_EQ(garage.text("Garage money text"), std::to_string(garage.saved(keys::kMoney)));
        EXPECT_EQ(garage.saved(keys::kCarId), c.carId);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(c.carId));
        EXPECT_EQ(garage.inTheGarage(), garage.picture(c.carId));
        // Every other button was written back as owned or locked; only a chosen car shows the border.
        for (int car = 0; car < kCars; ++car) {
            if (car == 1) continue;
            const bool chosen = c.press == Press::another && car == 2;
            EXPECT_EQ(garage.state(car), chosen ? 3 : car == 2 || car == 5 ? 1 : 0) << "car " << car;
            EXPECT_EQ(garage.bordered(car), chosen) << "car " << car;
        }
    }
}

// The first launch: the money labels at 0, the displays showing car 0, which is owned, and every
// other car locked. Opening the garage writes every car's key.
TEST(Garage, FirstLaunchShowsCarZeroOwnedAndOnTheRoadAndTheOthersLocked) {
    Garage garage;
    garage.game.open(1);
    EXPECT_EQ(garage.text("Menu money text"), "0");
    EXPECT_EQ(garage.onTheRoad(), garage.picture(0));
    EXPECT_FALSE(garage.game.find("Garage")->activeSelf());
    EXPECT_EQ(garage.state(0), kNothing) << "the garage has not started yet";

    garage.openPanel();
    EXPECT_TRUE(garage.game.find("Garage")->activeSelf());
    EXPECT_EQ(garage.text("Garage money text"), "0");
    EXPECT_EQ(garage.inTheGarage(), garage.picture(0));
    ASSERT_EQ(garage.manager().carButtons.size(), static_cast<std::size_t>(kCars));
    for (int car = 0; car < kCars; ++car) {
        SCOPED_TRACE(car);
        EXPECT_EQ(garage.button(car).id, car);
        EXPECT_EQ(garage.button(car).carImage->sprite.get(), garage.picture(car));
        EXPECT_EQ(garage.state(car), car == 0 ? keys::carOwned : keys::carLocked);
        EXPECT_EQ(garage.lockShown(car), car != 0);
        EXPECT_FALSE(garage.bordered(car));
        EXPECT_EQ(garage.button(car).locked->findChild("Price")->getComponent<engine::Label>()->text,
                  std::to_string(garage.manager().price));
    }
    EXPECT_EQ(garage.saved(keys::kCarId), kNothing);
    EXPECT_EQ(garage.saved(keys::kMoney), kNothing);

    // The panel closes with its own control, and opens again as it was.
    garage.click("GarageCloseButton");
    EXPECT_FALSE(garage.game.find("Garage")->activeSelf());
    garage.openPanel();
    EXPECT_TRUE(garage.lockShown(1));
}

// The starting car is never lost: after buying another, it is chosen again for nothing, whether its
// key was never written or an earlier version saved it as 0. Other cars' stored values stay as read.
TEST(Garage, TheStartingCarStaysOwnedAfterAnotherIsBought) {
    for (const int stored : {kNothing, 0}) {
        SCOPED_TRACE(stored);
        Garage garage;
        if (stored != kNothing) garage.game.store().writeInt(keys::carButton(0), stored);
        garage.game.store().writeInt(keys::carButton(3), -1);
        garage.open();
        const int price = garage.manager().price;
        garage.game.store().writeInt(keys::kMoney, price);
        garage.press(1);
        ASSERT_EQ(garage.state(1), keys::carChosen);
        EXPECT_EQ(garage.state(0), keys::carOwned);
        EXPECT_FALSE(garage.lockShown(0));
        garage.press(0);
        EXPECT_EQ(garage.state(0), keys::carChosen);
        EXPECT_EQ(garage.state(1), keys::carOwned);
        EXPECT_EQ(garage.state(3), keys::carLocked);
        EXPECT_EQ(garage.saved(keys::kMoney), 0) << "car 0 cost nothing";
        EXPECT_EQ(garage.saved(keys::kCarId), 0);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(0));
    }
}

// Taps in the garage stay in the garage: opening it, pressing a car, the card and the dimmed screen
// around it, and closing it leave the menu up and the taxi standing; the next tap on the menu starts.
TEST(Garage, TapsInTheGarageNeitherStartTheRunNorReachTheRoad) {
    Garage garage;
    garage.game.store().writeInt(keys::kMoney, 1000);
    garage.game.open(1);
    auto& input = *garage.game.world().system<engine::InputSystem>();
    const auto tap = [&](engine::Vec2 at) {  // reference pixels, y down
        input.push(engine::InputEvent::down(at));
        garage.game.frames(1);
        input.push(engine::InputEvent::up(at));
        garage.game.frames(1);
    };
    auto& taxi = *garage.game.find("Taxi")->getComponent<PlayerController>();
    const auto standing = [&] {
        return garage.game.find("Menu")->activeSelf() && taxi.state == PlayerController::State::stop;
    };
    tap({116, 1080});  // the menu's garage button
    ASSERT_TRUE(garage.game.find("Garage")->activeSelf());
    garage.game.seconds(0.5);  // the card pops in
    tap({156, 875});           // car 3
    EXPECT_EQ(garage.state(3), keys::carChosen);
    tap({360, 160});   // the card's title
    tap({700, 1170});  // the dimmed screen beside the card
    EXPECT_TRUE(standing());
    tap({360, 1060});  // DONE
    EXPECT_FALSE(garage.game.find("Garage")->activeSelf());
    EXPECT_TRUE(standing());
    EXPECT_EQ(garage.onTheRoad(), garage.picture(3));
    tap({360, 500});
    EXPECT_FALSE(garage.game.find("Menu")->activeSelf());
}

// The garage shows the saved states as they were stored: 2 and other values show as chosen, a
// negative one as locked, and each is written back unchanged.
TEST(Garage, SetUpShowsTheSavedStatesAndWritesThemBackUnchanged) {
    Garage garage;
    const int stored[kCars] = {1, 3, 2, -1, 7, 0};
    for (int car = 0; car < kCars; ++car) garage.game.store().writeInt(keys::carButton(car), stored[car]);
    garage.open();
    for (int car = 0; car < kCars; ++car) {
        SCOPED_TRACE(car);
        EXPECT_EQ(garage.state(car), stored[car]);
        EXPECT_EQ(garage.bordered(car), stored[car] != 0 && stored[car] != 1);
        EXPECT_EQ(garage.lockShown(car), stored[car] == 0);
    }
    // A press resets them: a negative value counts as locked, 2 and 7 as owned.
    garage.press(0);
    const int after[kCars] = {3, 1, 1, 0, 1, 0};
    for (int car = 0; car < kCars; ++car) EXPECT_EQ(garage.state(car), after[car]) << "car " << car;
}

// A press on a locked car the player cannot afford still takes the border off the chosen car, which
// is saved as owned while "Car ID" and the displays keep it; with a price of 0 the car is free.
TEST(Garage, AShortPressResetsTheChosenCarAndAFreeCarIsBoughtAtOnce) {
    Garage garage;
    garage.game.store().writeInt(keys::carButton(2), keys::carChosen);
    garage.game.store().writeInt(keys::kCarId, 2);
    garage.game.store().writeInt(keys::kMoney, 10);
    garage.open();
    garage.press(5);
    for (int car = 0; car < kCars; ++car) EXPECT_FALSE(garage.bordered(car)) << "car " << car;
    EXPECT_EQ(garage.state(2), keys::carOwned);
    EXPECT_EQ(garage.state(5), keys::carLocked);
    EXPECT_EQ(garage.saved(keys::kCarId), 2);
    EXPECT_EQ(garage.saved(keys::kMoney), 10);
    EXPECT_EQ(garage.onTheRoad(), garage.picture(2));

    garage.manager().price = 0;
    garage.press(5);
    EXPECT_EQ(garage.state(5), keys::carChosen);
    EXPECT_EQ(garage.saved(keys::kMoney), 10);
    EXPECT_EQ(garage.onTheRoad(), garage.picture(5));

    // A scene's negative price pays the player, but cannot wrap the saved money round.
    garage.manager().price = -1;
    garage.game.store().writeInt(keys::kMoney, std::numeric_limits<int>::max());
    garage.press(4);
    EXPECT_EQ(garage.state(4), keys::carChosen);
    EXPECT_EQ(garage.saved(keys::kMoney), std::numeric_limits<int>::max());
}

// Labels and displays that are hidden during a press catch up when they are shown again; showing,
// hiding and showing a display again gives the same picture each time.
TEST(Garage, HiddenLabelsAndDisplaysCatchUpWhenShown) {
    Garage garage;
    garage.game.store().writeInt(keys::kMoney, 400);
    garage.open();
    EXPECT_EQ(garage.text("Menu money text"), "400");
    garage.game.find("Menu")->setActive(false);
    garage.game.find("Chosen car")->setActive(false);
    garage.press(3);
    const std::string left = std::to_string(400 - garage.manager().price);
    EXPECT_EQ(garage.text("Garage money text"), left) << "active: refreshed by the press";
    EXPECT_EQ(garage.text("Menu money text"), "400") << "inactive: not yet";
    EXPECT_EQ(garage.inTheGarage(), garage.picture(0));
    garage.game.find("Menu")->setActive(true);
    garage.game.find("Chosen car")->setActive(true);
    EXPECT_EQ(garage.text("Menu money text"), left);
    EXPECT_EQ(garage.inTheGarage(), garage.picture(3));

    engine::Object& taxi = *garage.game.find("Taxi");
    for (int round = 0; round < 2; ++round) {
        taxi.setActive(false);
        taxi.setActive(true);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(3)) << "round " << round;
    }
}

// A saved car that this build has no picture for is named in the log once, however many displays
// and levels show it; every display shows car 0 instead, and the game goes on.
TEST(Garage, ASavedCarWithoutAPictureShowsCarZeroAndIsLoggedOnce) {
    for (const int carId : {99, -1, kCars}) {
        SCOPED_TRACE(carId);
        engine::LogCapture log;
        Garage garage;
        garage.game.store().writeInt(keys::kCarId, carId);
        garage.open();
        ASSERT_EQ(garage.game.world().sceneIndex(), 1);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(0));
        EXPECT_EQ(garage.inTheGarage(), garage.picture(0));
        garage.click("GarageCloseButton");
        garage.openPanel();
        garage.game.open(2);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(0));
        EXPECT_EQ(log.count("\n"), 1) << log.text();
        EXPECT_TRUE(log.contains("\"Car ID\" " + std::to_string(carId) + " has no picture")) << log.text();
    }
}

// A car button made while no garage is open has no manager: its press does nothing.
TEST(Garage, AButtonWithoutAManagerIgnoresItsPress) {
    Garage garage;
    garage.game.open(1);
    auto& stray = garage.game.world().createObject("Stray button").addComponent<UICarChoose>();
    EXPECT_FALSE(stray.manager);
    garage.game.store().writeInt(keys::kMoney, 5000);
    stray.PressButton();
    EXPECT_EQ(garage.saved(keys::kMoney), 5000);
    EXPECT_EQ(garage.saved(keys::kCarId), kNothing);
}

// Buying and choosing go through the real saved store: after a restart the same car drives and the
// garage's buttons show the same states.
TEST(Garage, ChoicesSurviveARestartOnTheSavedStore) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("moltrip-garage-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    int price = 0;
    {
        engine::SqliteStore saved(folder);
        ASSERT_TRUE(saved.persistent());
        saved.writeInt(keys::kMoney, 1000);
        Garage garage(&saved);
        garage.open();
        price = garage.manager().price;
        garage.press(4);
        garage.press(2);
        ASSERT_EQ(garage.onTheRoad(), garage.picture(2));
    }
    {
        engine::SqliteStore saved(folder);
        Garage garage(&saved);
        garage.game.open(1);
        EXPECT_EQ(garage.onTheRoad(), garage.picture(2));
        EXPECT_EQ(garage.text("Menu money text"), std::to_string(1000 - 2 * price));
        garage.openPanel();
        const int expected[kCars] = {1, 0, 3, 0, 1, 0};  // car 0, the starting car, is owned
        for (int car = 0; car < kCars; ++car) {
            EXPECT_EQ(garage.state(car), expected[car]) << "car " << car;
            EXPECT_EQ(garage.bordered(car), expected[car] == 3) << "car " << car;
            EXPECT_EQ(garage.lockShown(car), expected[car] == 0) << "car " << car;
        }
        EXPECT_EQ(garage.inTheGarage(), garage.picture(2));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace moltrip
