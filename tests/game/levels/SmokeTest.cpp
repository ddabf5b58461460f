#include <gtest/gtest.h>

#include "game/levels/GameManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

TEST(WholeLevel, EachShippedLevelIsWonByItsRecordedScript) {
    for (int level : {1, 2}) {
        testing::GameHarness game;
        game.open(level);
        game.play("Input/Level" + std::to_string(level) + ".json");
        int wins = 0;
        GameManager::PlayerWonEvent.add(&wins, [&] { ++wins; });
        ASSERT_TRUE(game.until([&] { return game.find("Won panel")->activeSelf(); }, 120)) << "level " << level;
        GameManager::PlayerWonEvent.remove(&wins);
        EXPECT_EQ(wins, 1);
    }
}

}  // namespace
}  // namespace moltrip
