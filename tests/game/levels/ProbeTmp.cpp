/*
 * Plays the scripted input of levels 1 and 2, first without and then with an added InputSystem,
 * and prints how each run went. It expects nothing, so its result is read from the printed lines.
 * Each run ends when the win panel is active or the limit of 120 is reached.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "game/levels/GameManager.h"
#include "game/driving/PlayerController.h"
#include "engine/ui/InputSystem.h"
#include "support/GameHarness.h"
namespace moltrip {
TEST(Probe, Run) {
    for (bool withInput : {false, true})
    for (int level : {1, 2}) {
        testing::GameHarness game;
        if (withInput) game.world().addSystem(std::make_unique<engine::InputSystem>());
        game.open(level);
        game.play("Input/Level" + std::to_string(level) + ".json");
        auto* pc = game.find("Taxi")->getComponent<PlayerController>();
        int o = 0;
        // The event is static and the listener captures locals by reference, so it is removed
        // under the same key, &o, before they go out of scope.
        GameManager::PlayerLostEvent.add(&o, [&] {
            auto p = game.find("Taxi")->position();
            printf("  LOST at t=%f taxi (%f,%f) speed %f\n", game.world().time(), p.x, p.y, pc->currentSpeed);
            for (const char* n : {"Traffic 1", "Traffic 2"}) if (auto* t = game.find(n)) { auto q = t->position(); printf("   %s (%f,%f)\n", n, q.x, q.y); }
        });
        float maxv = 0;
        game.until([&] { maxv = std::max(maxv, pc->currentSpeed); return game.find("Won panel")->activeSelf(); }, 120);
        GameManager::PlayerLostEvent.remove(&o);
        printf("input %d level %d time %f maxspeed %f money %d state %d lose %d\n", withInput, level, game.world().time(), maxv, GameManager::instance->money, (int)pc->state, game.find("Lose panel")->activeSelf());
    }
}
}
