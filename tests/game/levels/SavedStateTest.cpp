// The saved keys, the boot scene and level loading: what outlives a run, and what does not.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/SavedKeys.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

// The keys are the saved data's format: a renamed key loses every player's progress.
TEST(SavedKeys, AreSpelledAsTheSavedDataHasThem) {
    EXPECT_STREQ(keys::kMoney, "Money");
    EXPECT_STREQ(keys::kLastLevel, "LastLevel");
    EXPECT_STREQ(keys::kCarId, "Car ID");
    EXPECT_STREQ(keys::kCrossingHintSeen, "CrossingHint");
    EXPECT_EQ(keys::carButton(0), "CarButton0");
    EXPECT_EQ(keys::carButton(12), "CarButton12");
}

// Opening a level makes it the last level played at once, before a single frame of play.
TEST(SavedKeys, OpeningALevelStoresItAsTheLastLevel) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        testing::GameHarness game;
        EXPECT_EQ(game.store().readInt("LastLevel", -1), -1);
        game.runtime().openScene(level);
        EXPECT_EQ(game.store().readInt("LastLevel", -1), level);
    }

    // A level opened and left at once is still the last one: the boot scene opens it next time.
    testing::GameHarness game;
    game.open(1);
    LevelLoader::instance->LoadLEvel(2);
    game.frames(1);
    LevelLoader::instance->LoadLEvel(1);
    game.frames(1);
    EXPECT_EQ(game.world().sceneIndex(), 1);
    EXPECT_EQ(game.store().readInt("LastLevel", -1), 1);
}

// The boot scene opens the level stored as the last one, level 1 on the first launch. A stored
// value that names no level of this build opens level 1 instead of leaving the player on the boot
// scene.
TEST(BootScene, OpensTheLastLevel) {
    struct Case {
        int stored;  // -1000: nothing stored
        int opened;
        bool warned;
    };
    const Case cases[] = {{-1000, 1, false}, {1, 1, false}, {2, 2, false},
                          {99, 1, true},     {0, 1, true},  {-4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        engine::LogCapture log;
        testing::GameHarness game;
        if (c.stored != -1000) game.store().writeInt("LastLevel", c.stored);
        game.open(0);
        game.frames(3);
        EXPECT_EQ(game.world().sceneIndex(), c.opened);
        EXPECT_EQ(game.store().readInt("LastLevel", -1), c.opened);
        EXPECT_EQ(log.contains("not in this build"), c.warned) << log.text();
    }
}

// Saving adds the run money to the saved money; each save adds it again, and the run money stays.
TEST(SavedKeys, EachSaveAddsTheRunMoney) {
    struct Case {
        int saved;  // -1: no "Money" yet
        int run;
        int afterOne;
        int afterTwo;
    };
    for (const Case c : {Case{-1, 0, 0, 0}, Case{-1, 75, 75, 150}, Case{50, 30, 80, 110}}) {
        SCOPED_TRACE("saved " + std::to_string(c.saved) + ", run " + std::to_string(c.run));
        testing::GameHarness game;
        game.open(1);
        if (c.saved >= 0) game.store().writeInt("Money", c.saved);
        GameManager& manager = *GameManager::instance;
        manager.AddMoney(c.run);
        manager.SaveMoney_Ads();
        EXPECT_EQ(game.store().readInt("Money", -1), c.afterOne);
        manager.SaveMoney_NoAds();
        EXPECT_EQ(game.store().readInt("Money", -1), c.afterTwo);
        EXPECT_EQ(manager.money, c.run);
    }
}

// The lose panel's restart reloads the level: a new run with run money 0; the saved money stays.
TEST(LevelLoading, RestartStartsTheRunMoneyAtZero) {
    testing::GameHarness game;
    game.open(1);
    game.store().writeInt("Money", 7);
    GameManager* first = GameManager::instance.get();
    first->AddMoney(40);
    first->PlayerLost();
    ASSERT_TRUE(game.until([&] { return game.find("Lose panel")->activeSelf(); }, 2));
    game.find("RestartButton")->getComponent<engine::Button>()->click();
    game.frames(1);
    EXPECT_EQ(game.world().sceneIndex(), 1);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    EXPECT_NE(GameManager::instance.get(), first);
    EXPECT_EQ(GameManager::instance->money, 0);
    EXPECT_EQ(game.store().readInt("Money", -1), 7);
    EXPECT_FALSE(game.find("Lose panel")->activeSelf());
    EXPECT_TRUE(game.find("Menu")->activeSelf());
}

// The saved keys survive closing the app and opening it again, on the real saved store.
TEST(SavedKeys, SurviveAClosedAndReopenedApp) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("moltrip-saved-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    {
        engine::SqliteStore saved(folder);
        ASSERT_TRUE(saved.persistent());
        testing::GameHarness game(1, &saved);
        game.open(0);
        game.frames(1);
        ASSERT_EQ(game.world().sceneIndex(), 1) << "first launch";
        GameManager::instance->AddMoney(75);
        GameManager::instance->SaveMoney_NoAds();
        LevelLoader::instance->LoadNext();
        game.frames(1);
        ASSERT_EQ(game.world().sceneIndex(), 2);
    }
    {
        engine::SqliteStore saved(folder);
        EXPECT_EQ(saved.readInt("Money", -1), 75);
        EXPECT_EQ(saved.readInt("LastLevel", -1), 2);
        testing::GameHarness game(1, &saved);
        game.open(0);
        game.frames(1);
        EXPECT_EQ(game.world().sceneIndex(), 2) << "the level left last";
        EXPECT_EQ(GameManager::instance->money, 0);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace moltrip
