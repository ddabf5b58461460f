// Whole levels: each shipped level's recorded input script wins it cleanly, and its won panel leads
// on to the next level with the run money saved.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/levels/GameManager.h"
#include "game/passengers/Pasanger.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

TEST(WholeLevel, EachShippedLevelIsWonByItsRecordedScript) {
    // The first two levels and the last one, which leads back to the first.
    const int last = testing::GameHarness().lastLevel();
    for (const int level : {1, 2, last}) {
        SCOPED_TRACE("level " + std::to_string(level));
        struct {
            int level;
            int fares = 0;  // every passenger of the level delivered
            int next;
        } c{level, 0, level == last ? 1 : level + 1};
        testing::GameHarness game;
        // The script's holds reach the press surface through the input phase, as in the app.
        game.world().addSystem(std::make_unique<engine::InputSystem>());
        game.open(c.level);
        for (const Pasanger* passenger : game.world().findAll<Pasanger>()) c.fares += passenger->money;
        // The trip bar names this level and the one the won panel leads to.
        EXPECT_EQ(game.find("Current level text")->getComponent<engine::Label>()->text,
                  std::to_string(c.level));
        EXPECT_EQ(game.find("Next level text")->getComponent<engine::Label>()->text, std::to_string(c.next));
        game.play("Input/Level" + std::to_string(c.level) + ".json");
        int wins = 0;
        int losses = 0;
        GameManager::PlayerWonEvent.add(&wins, [&] { ++wins; });
        GameManager::PlayerLostEvent.add(&wins, [&] { ++losses; });
        // The last level's winning run waits out its pairs of roads: over two minutes of game time.
        const bool won = game.until([&] { return game.find("Won panel")->activeSelf(); }, 240);
        GameManager::PlayerWonEvent.remove(&wins);
        GameManager::PlayerLostEvent.remove(&wins);
        ASSERT_TRUE(won);
        EXPECT_EQ(wins, 1);
        EXPECT_EQ(losses, 0) << "the recorded run hits nothing";
        EXPECT_FALSE(game.find("Lose panel")->activeSelf());
        EXPECT_EQ(GameManager::instance->money, c.fares);
        EXPECT_EQ(game.find("Level complete text")->getComponent<engine::Label>()->text,
                  "LEVEL " + std::to_string(c.level) + " COMPLETED!");
        EXPECT_EQ(game.find("Money earned text")->getComponent<engine::Label>()->text,
                  "$" + std::to_string(c.fares));

        game.find("NextButton")->getComponent<engine::Button>()->click();
        game.frames(1);
        EXPECT_EQ(game.store().readInt("Money", -1), c.fares);
        EXPECT_EQ(game.world().sceneIndex(), c.next);
        EXPECT_EQ(GameManager::instance->currentLevel, c.next);
        EXPECT_EQ(GameManager::instance->money, 0);
        EXPECT_EQ(game.store().readInt("LastLevel", -1), c.next);
    }
}

}  // namespace
}  // namespace moltrip
