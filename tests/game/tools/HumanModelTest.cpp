// The human-model driver (tools/autoplay/HumanDriver.h) in the shipped first level: it taps START and
// holds like a person, late by its reaction time and off by its timing error; it sees only the cars
// on screen; and a run repeats for its seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/paths/PathFollower.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/LoadTemplate.h"
#include "engine/ui/InputSystem.h"
#include "game/driving/PlayerController.h"
#include "support/GameHarness.h"
#include "tools/autoplay/HumanDriver.h"

namespace moltrip {
namespace {

using autoplay::HumanDriver;
using autoplay::HumanProfile;
using testing::kFrame;

// Level 1 (its road is quiet for a prompt player), or with `busy` the last level, whose first road
// carries traffic from the start.
struct Level {
    explicit Level(std::uint64_t seed, bool traffic = true, bool busy = false) : game(seed) {
        input = &game.world().addSystem(std::make_unique<engine::InputSystem>());
        game.open(busy ? game.lastLevel() : 1);
        if (!traffic) game.clearTraffic();
        taxi = game.world().findFirst<PlayerController>();
    }
    // Runs frames with the driver's hands on the screen.
    void play(HumanDriver& driver, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            driver.beforeFrame(kFrame);
            game.frames(1);
        }
    }
    testing::GameHarness game;
    engine::InputSystem* input = nullptr;
    PlayerController* taxi = nullptr;
};

// The game seconds at which the run starts (the tap on START has been taken) and at which the first
// press of the screen lands, as the taxi shows them.
struct Timeline {
    double shown = 0, started = -1, pressed = -1;
};

Timeline timeline(const HumanProfile& profile, std::uint64_t seed) {
    Level level(seed, false);
    HumanDriver driver(level.game.world(), *level.input, profile, seed);
    Timeline t;
    t.shown = level.game.world().time();
    for (int i = 0; i < 300 && t.pressed < 0; ++i) {
        driver.beforeFrame(kFrame);
        level.game.frames(1);
        const double now = level.game.world().time();
        if (t.started < 0 && level.taxi->state != PlayerController::State::stop) t.started = now;
        if (t.started >= 0 && level.taxi->state == PlayerController::State::accelerate) t.pressed = now;
    }
    return t;
}

TEST(HumanModel, TapsStartAndPressesAReactionTimeLateWithinItsTimingError) {
    for (const HumanProfile* profile : {&autoplay::kFirstTimePlayer, &autoplay::kPractisedPlayer}) {
        SCOPED_TRACE(profile->name);
        const double r = profile->reaction, e = profile->timingError;
        std::vector<double> pressDelays;
        for (std::uint64_t seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const Timeline t = timeline(*profile, seed);
            ASSERT_GE(t.started, 0) << "START was never tapped";
            ASSERT_GE(t.pressed, 0) << "the screen was never held";
            // The tap goes down after a look at the menu and the reaction, and up a frame later;
            // the run starts in the frame that takes the release.
            const double tap = t.started - t.shown;
            EXPECT_GE(tap, profile->firstLookAfter + r - e);
            EXPECT_LE(tap, profile->firstLookAfter + r + e + 3 * kFrame);
            // On the empty road the first look decides to hold; the press lands a reaction later.
            const double delay = t.pressed - t.started;
            EXPECT_GE(delay, r - e);
            EXPECT_LE(delay, r + e + 3 * kFrame);
            pressDelays.push_back(delay);
        }
        // The error is drawn anew for each move, not one fixed lateness.
        const auto [low, high] = std::minmax_element(pressDelays.begin(), pressDelays.end());
        EXPECT_GT(*high - *low, e);
    }
}

TEST(HumanModel, ARunRepeatsForItsSeedAndAnotherSeedMovesTheFinger) {
    const auto run = [](std::uint64_t seed) {
        Level level(seed, true, true);
        HumanDriver driver(level.game.world(), *level.input, autoplay::kPractisedPlayer, 7);
        std::vector<double> moves;
        bool held = level.taxi->isAccelerating;
        for (int i = 0; i < 20 * 60; ++i) {
            driver.beforeFrame(kFrame);
            level.game.frames(1);
            if (level.taxi->isAccelerating != held) moves.push_back(level.game.world().time());
            held = level.taxi->isAccelerating;
        }
        return moves;
    };
    const std::vector<double> first = run(3);
    EXPECT_GE(first.size(), 2u);
    EXPECT_EQ(run(3), first);
    // The same game with the driver's own draws changed: same seed of the game, other timing.
    Level level(3, true, true);
    HumanDriver other(level.game.world(), *level.input, autoplay::kPractisedPlayer, 8);
    std::vector<double> moves;
    bool held = level.taxi->isAccelerating;
    for (int i = 0; i < 20 * 60; ++i) {
        other.beforeFrame(kFrame);
        level.game.frames(1);
        if (level.taxi->isAccelerating != held) moves.push_back(level.game.world().time());
        held = level.taxi->isAccelerating;
    }
    EXPECT_NE(moves, first);
}

// A standing car beside the road ahead: the first-time player keeps off the screen while it is within
// 1.5 m of the strip the taxi sweeps, and presses when it is further, or beyond the screen's top.
TEST(HumanModel, TheFirstTimePlayerWaitsOnlyForACarItSeesNearTheRoad) {
    struct Case {
        const char* name;
        engine::Vec2 at;
        bool presses;
    };
    // The taxi (1 m wide) drives up x = 0; a small car is 0.9 m wide, so its side is 0.95 m nearer.
    const Case cases[] = {
        {"1.35 m from the road, on screen", {2.3f, 10}, false},
        {"1.65 m from the road, on screen", {2.6f, 10}, true},
        {"1.05 m from the road, beyond the screen's top", {2.0f, 26}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level(1, false);
        auto car = engine::loadTemplate(level.game.world(), "Templates/Traffic/SmallCarBlue");
        engine::Object& parked = engine::instantiate(level.game.world(), *car, {c.at.x, c.at.y, 0}, 0);
        parked.getComponent<engine::PathFollower>()->setEnabled(false);
        HumanDriver driver(level.game.world(), *level.input, autoplay::kFirstTimePlayer, 1);
        level.play(driver, 2.0);
        ASSERT_TRUE(driver.startTapped());
        EXPECT_EQ(driver.presses() > 0, c.presses);
    }
}

}  // namespace
}  // namespace moltrip
