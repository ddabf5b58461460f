// A purchase is saved whole or not at all: a game that buys cars on the real saved store is killed
// at each write and sync SQLite makes, and at random moments, and what it left is always a moment
// between two presses: the money paid for exactly the cars that are owned, and "Car ID" naming the
// one chosen car.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "game/levels/SavedKeys.h"
#include "support/GameHarness.h"
#include "support/KillAtCall.h"

namespace moltrip {
namespace {

namespace fs = std::filesystem;

constexpr int kStartMoney = 1000;
constexpr int kBought[] = {1, 2, 3};  // in the order the child buys them
constexpr int kNothing = -1000;

fs::path freshFolder() {
    std::string pattern = (fs::temp_directory_path() / "moltrip-purchase-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void click(testing::GameHarness& game, const std::string& control) {
    if (engine::Object* object = game.find(control)) object->getComponent<engine::Button>()->click();
}

// The child: opens the garage of level 1 and buys the cars, one press per frame, with a kill at the
// given write or sync (0: none). Says on `ready` when the garage is open; writes its count of calls.
[[noreturn]] void buyCars(const fs::path& folder, int killAt, int ready) {
    testing_support::KillAtCall killer(killAt);
    {
        engine::SqliteStore saved(folder);
        testing::GameHarness game(1, &saved);
        game.open(1);
        click(game, "GarageButton");
        game.frames(1);
        const char byte = 1;
        if (ready >= 0 && write(ready, &byte, 1) != 1) _exit(2);
        for (const int car : kBought) {
            click(game, "CarButton" + std::to_string(car));
            game.frames(1);
        }
    }
    std::ofstream(folder / "calls.txt") << testing_support::KillAtCall::calls();
    _exit(0);
}

struct Saved {
    int money, carId, owned = 0, chosen = 0;
    std::string states;
};

Saved readBack(const fs::path& folder) {
    engine::SqliteStore store(folder);
    Saved s{store.readInt(keys::kMoney, kNothing), store.readInt(keys::kCarId, kNothing)};
    for (const int car : kBought) {
        const int state = store.readInt(keys::carButton(car), keys::carLocked);
        s.owned += state >= keys::carOwned;
        s.states += std::to_string(state) + " ";
    }
    for (int car = 0; car < 6; ++car) s.chosen += store.readInt(keys::carButton(car), 0) == keys::carChosen;
    return s;
}

// Starts a child on a fresh folder holding kStartMoney and waits for it; returns the folder.
fs::path runChild(int killAt, const std::function<void(pid_t, int readyEnd)>& meanwhile = {}) {
    const fs::path folder = freshFolder();
    engine::SqliteStore(folder).writeInt(keys::kMoney, kStartMoney);
    int ready[2];
    if (pipe(ready) != 0) return folder;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        buyCars(folder, killAt, ready[1]);
    }
    close(ready[1]);
    if (meanwhile) meanwhile(child, ready[0]);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    return folder;
}

// Whole purchases only: the money paid is the price of the cars owned, and a chosen car is the one
// "Car ID" names.
void expectWhole(const fs::path& folder, int price, const std::string& when) {
    const Saved s = readBack(folder);
    EXPECT_EQ(s.money, kStartMoney - s.owned * price) << when << ": car states " << s.states;
    if (s.owned == 0) {
        EXPECT_EQ(s.carId, kNothing) << when;
        EXPECT_EQ(s.chosen, 0) << when;
    } else {
        EXPECT_EQ(s.carId, kBought[s.owned - 1]) << when << ": car states " << s.states;
        EXPECT_EQ(s.chosen, 1) << when << ": car states " << s.states;
    }
}

TEST(Purchase, IsSavedWholeOrNotAtAllWhereverTheGameIsKilled) {
    // A run that is not killed buys every car and says how many writes and syncs it made.
    const fs::path whole = runChild(0);
    const Saved all = readBack(whole);
    int calls = 0;
    std::ifstream(whole / "calls.txt") >> calls;
    fs::remove_all(whole);
    ASSERT_EQ(all.owned, 3) << all.states;
    const int price = (kStartMoney - all.money) / 3;
    ASSERT_GT(price, 0);
    ASSERT_GT(calls, 3);
    std::printf("a purchase run makes %d writes and syncs; it is killed at each\n", calls);

    for (int killAt = 1; killAt <= calls; ++killAt) {
        const fs::path folder = runChild(killAt);
        expectWhole(folder, price, "killed at write or sync " + std::to_string(killAt));
        fs::remove_all(folder);
    }
    std::mt19937 random(20270102);
    for (int round = 0; round < 40; ++round) {
        const unsigned delay = std::uniform_int_distribution<unsigned>(0, 40000)(random);
        const fs::path folder = runChild(0, [delay](pid_t child, int readyEnd) {
            char byte = 0;
            if (read(readyEnd, &byte, 1) == 1) usleep(delay);
            kill(child, SIGKILL);
        });
        expectWhole(folder, price, "killed " + std::to_string(delay) + " us after the garage opened");
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace moltrip
