// Every level of the build list, played by its recorded script: every passenger is delivered to
// the end of its ride and the won panel shows the sum of their fares.

#include <filesystem>

#include "PassengerScenes.h"
#include "engine/scene/SceneReport.h"
#include "engine/ui/Label.h"

namespace moltrip::passengertest {
namespace {

TEST(WholeLevel, EachLevelsScriptDeliversEveryPassengerAndTheWonPanelShowsTheFares) {
    // The levels are the scenes with a player car, read without running them.
    std::vector<int> levels;
    {
        GameHarness reader;
        for (int index = 0; index < reader.runtime().scenes().sceneCount(); ++index)
            for (const auto& object : reader.runtime().scenes().check(index).objects)
                for (const auto& component : object.components)
                    if (component.type == "PlayerController") levels.push_back(index);
    }
    ASSERT_GE(levels.size(), 2u);
    for (int index : levels) {
        GameHarness game;
        game.open(index);
        const std::string script =
            "Input/Level" + std::to_string(GameManager::instance->currentLevel) + ".json";
        ASSERT_TRUE(std::filesystem::exists(testing::contentDir() / script))
            << "level " << index << " has no " << script;
        std::vector<Pasanger*> all = game.world().findAll<Pasanger>();
        ASSERT_FALSE(all.empty()) << "level " << index;
        int fares = 0;
        for (Pasanger* p : all) fares += p->money;

        game.play(script);
        ASSERT_TRUE(game.until([&] { return game.find("Won panel")->activeSelf(); }, 240))
            << "level " << index;
        auto* earned = game.find("Money earned text")->getComponent<engine::Label>();
        EXPECT_EQ(earned->text, "$" + std::to_string(fares)) << "level " << index;
        EXPECT_EQ(delivered(), static_cast<float>(all.size())) << "level " << index;

        // Each walks to the spawn point of the station its ride was meant to end at.
        game.seconds(10);
        for (Pasanger* p : all) {
            EXPECT_TRUE(p->getIsInBus() && p->object().activeSelf())
                << "level " << index << ": " << p->object().name();
            ASSERT_NE(p->destination, nullptr) << p->object().name();
            EXPECT_LT((p->destination->position() - p->object().position()).length(), 0.03)
                << "level " << index << ": " << p->object().name();
        }
    }
}

}  // namespace
}  // namespace moltrip::passengertest
