// The game manager's events outlive the scenes; their subscribers hold one handler on each while
// enabled and none otherwise: the follow camera and the screen manager on the won, lost and
// continued events, the player car on the continued one.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/driving/CameraFollow.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelLoader.h"
#include "game/screens/UIManager.h"
#include "support/GameHarness.h"

namespace moltrip {
namespace {

void expectHandlers(const void* owner, int count, bool wonAndLost, const std::string& when) {
    EXPECT_EQ(GameManager::PlayerWonEvent.handlerCount(owner), wonAndLost ? count : 0) << "won, " << when;
    EXPECT_EQ(GameManager::PlayerLostEvent.handlerCount(owner), wonAndLost ? count : 0) << "lost, " << when;
    EXPECT_EQ(GameManager::PlayerContinuedEvent.handlerCount(owner), count) << "continued, " << when;
}

TEST(Subscriptions, RepeatedEnableAndDisableLeaveAtMostOneHandlerEach) {
    // The subscriber, and the owner its handlers are added under: the subscriber's own address.
    struct Subscriber {
        engine::Component* component;
        const void* owner;
    };
    struct Case {
        const char* name;
        bool wonAndLost;  // also on the won and lost events
        std::function<Subscriber(testing::GameHarness&)> find;
    };
    const Case cases[] = {
        {"camera", true,
         [](testing::GameHarness& g) {
             CameraFollow* camera = g.find("Main Camera")->getComponent<CameraFollow>();
             return Subscriber{camera, camera};
         }},
        {"screen manager", true,
         [](testing::GameHarness&) {
             UIManager* screens = UIManager::instance.get();
             return Subscriber{screens, screens};
         }},
        {"player car", false,
         [](testing::GameHarness& g) {
             PlayerController* car = g.world().findFirst<PlayerController>();
             return Subscriber{car, car};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::GameHarness game;
        game.open(1);
        const auto [subscriber, owner] = c.find(game);
        expectHandlers(owner, 1, c.wonAndLost, "at the start");
        for (int round = 0; round < 4; ++round) {
            subscriber->setEnabled(false);
            subscriber->setEnabled(false);
            expectHandlers(owner, 0, c.wonAndLost, "disabled, round " + std::to_string(round));
            subscriber->setEnabled(true);
            subscriber->setEnabled(true);
            expectHandlers(owner, 1, c.wonAndLost, "enabled, round " + std::to_string(round));
            subscriber->object().setActive(false);
            expectHandlers(owner, 0, c.wonAndLost, "object hidden, round " + std::to_string(round));
            subscriber->object().setActive(true);
            game.frames(1);
            expectHandlers(owner, 1, c.wonAndLost, "object shown, round " + std::to_string(round));
        }
        // The empty handler, the camera and the screen manager; the car, the camera and the screens.
        EXPECT_EQ(GameManager::PlayerWonEvent.handlerCount(), 3);
        EXPECT_EQ(GameManager::PlayerLostEvent.handlerCount(), 3);
        EXPECT_EQ(GameManager::PlayerContinuedEvent.handlerCount(), 3);
    }
}

// A closed scene leaves no handler behind: reloading a level, or closing the game, removes them.
TEST(Subscriptions, AClosedSceneLeavesNoHandler) {
    {
        testing::GameHarness game;
        game.open(1);
        for (int reload = 0; reload < 3; ++reload) {
            LevelLoader::instance->LoadCurrent();
            game.frames(1);
            EXPECT_EQ(GameManager::PlayerWonEvent.handlerCount(), 3) << "reload " << reload;
            EXPECT_EQ(GameManager::PlayerLostEvent.handlerCount(), 3) << "reload " << reload;
            EXPECT_EQ(GameManager::PlayerContinuedEvent.handlerCount(), 3) << "reload " << reload;
        }
        // Only the new scene's screen manager reacts.
        GameManager::instance->PlayerLost();
        EXPECT_EQ(UIManager::instance->pendingInvokes("ShowLosePanelAfterTime"), 1);
        LevelLoader::instance->LoadLEvel(0);
        game.frames(1);
        EXPECT_EQ(GameManager::PlayerWonEvent.handlerCount(), 1) << "the boot scene has no subscriber";
        EXPECT_EQ(GameManager::PlayerContinuedEvent.handlerCount(), 0);
    }
    // Raising with only the empty handler left does nothing, and nothing fails.
    EXPECT_EQ(GameManager::PlayerWonEvent.handlerCount(), 1);
    EXPECT_EQ(GameManager::PlayerLostEvent.handlerCount(), 1);
    GameManager::PlayerWonEvent.raise();
    GameManager::PlayerLostEvent.raise();
    GameManager::PlayerContinuedEvent.raise();
}

}  // namespace
}  // namespace moltrip
