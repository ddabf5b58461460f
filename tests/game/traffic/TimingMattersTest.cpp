// Traffic is the game's challenge: from level 4 on, a player who holds the screen the whole way
// crashes for at least half of the seeds 1 to 10. Levels 1 to 3 teach on roads that stay quiet until
// a prompt player is past them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/InputSystem.h"
#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

const char* const kHoldAllTheWay = R"({ "events": [
  { "at": 0.5, "click": "StartButton" },
  { "at": 1.0, "hold": true } ] })";

// True when the run crashes before the level is won (or before ten minutes of game time).
bool crashesHoldingAllTheWay(int level, std::uint64_t seed) {
    testing::GameHarness game(seed);
    game.world().addSystem(std::make_unique<engine::InputSystem>());
    game.open(level);
    InputScript script = InputScript::parse(kHoldAllTheWay, "hold all the way");
    int wins = 0, losses = 0;
    GameManager::PlayerWonEvent.add(&wins, [&] { ++wins; });
    GameManager::PlayerLostEvent.add(&losses, [&] { ++losses; });
    for (int frame = 0; frame < 60 * 600 && wins == 0 && losses == 0; ++frame) {
        script.apply(game.world());
        game.world().frame(testing::kFrame);
    }
    GameManager::PlayerWonEvent.remove(&wins);
    GameManager::PlayerLostEvent.remove(&losses);
    return losses > 0;
}

TEST(TimingMatters, HoldingAllTheWayCrashesForHalfTheSeedsFromLevelFourOn) {
    constexpr int kFirstBusyLevel = 4;
    testing::GameHarness probe;
    const int scenes = probe.runtime().scenes().sceneCount();
    ASSERT_GT(scenes, kFirstBusyLevel) << "the boot scene and at least four levels";
    for (int level = kFirstBusyLevel; level < scenes; ++level) {
        int crashes = 0;
        for (std::uint64_t seed = 1; seed <= 10; ++seed) crashes += crashesHoldingAllTheWay(level, seed);
        EXPECT_GE(crashes, 5) << "level " << level << ": holding the whole way crashes for " << crashes
                              << " of seeds 1-10";
    }
}

}  // namespace
}  // namespace moltrip
