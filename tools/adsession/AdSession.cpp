/*
 * Plays a session by polling the world for buttons and stepping it at a fixed frame time. Each
 * pass picks the button on show, clicks it once the reaction time is over or else holds the space
 * key while driving, then runs one frame. Interstitials are counted from the runtime's list of ad
 * requests.
 */
#include "tools/adsession/AdSession.h"

#include <string>

#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputSystem.h"
#include "game/GameRuntime.h"
#include "game/levels/GameManager.h"

namespace adsession {
namespace {

constexpr double kFrame = 1.0 / 60;

engine::Button* shownButton(engine::World& world, const std::string& name) {
    for (engine::Button* button : world.findAll<engine::Button>())
        if (button->object().name() == name && button->isActiveAndEnabled()) return button;
    return nullptr;
}

// Recounts the whole request list on each call, so the result is a running total.
int interstitialsShown(moltrip::GameRuntime& game) {
    int n = 0;
    for (const auto& request : game.ads().requests()) n += request.operation == "showInterstitial";
    return n;
}

}  // namespace

SessionResult playSession(const SessionSettings& settings) {
    moltrip::RuntimeOptions options;
    options.contentDir = settings.content;
    options.seed = settings.seed;
    moltrip::GameRuntime game(options);
    engine::World& world = game.world();
    engine::InputSystem& input = engine::ensureSystem<engine::InputSystem>(world);
    game.openScene(0);

    SessionResult result;
    bool holding = false;
    const auto hold = [&](bool wanted) {
        // Sends an event only on a change: a hold lasting 60 frames pushes one key-down, not 60.
        if (wanted == holding) return;
        input.push(wanted ? engine::InputEvent::keyDown(engine::Key::space)
                          : engine::InputEvent::keyUp(engine::Key::space));
        holding = wanted;
    };
    // The button the player is looking at, and since when.
    std::string seen;
    double seenAt = 0;
    bool driving = false;
    while (world.realTime() < settings.minutes * 60) {
        const char* names[] = {"StartButton", "RestartButton", "NextButton"};
        engine::Button* button = nullptr;
        std::string name;
        for (const char* n : names)
            if ((button = shownButton(world, n))) {
                name = n;
                break;
            }
        // Losing the button changes the name as well, so one that comes back starts a fresh wait.
        if (name != seen) {
            seen = name;
            seenAt = world.realTime();
        }
        if (button) {
            hold(false);  // a panel is up: the finger comes off the road
            if (world.realTime() - seenAt >= settings.reactionSeconds) {
                result.crashes += name == "RestartButton";
                result.wins += name == "NextButton";
                // Pressing either of the other buttons ends driving, and the key stays up until
                // StartButton is pressed again.
                driving = name == "StartButton";
                button->click();
                // If the same button is still up next pass, it must wait out a full reaction time
                // before another click.
                seen.clear();
            }
        } else if (driving) {
            hold(true);
        }
        const int before = interstitialsShown(game);
        world.frame(kFrame);
        if (interstitialsShown(game) > before) result.interstitialAt.push_back(world.realTime());
    }
    result.interstitials = interstitialsShown(game);
    // Without a manager, lastLevel keeps its default of 1.
    if (auto* manager = moltrip::GameManager::instance.get()) result.lastLevel = manager->currentLevel;
    return result;
}

}  // namespace adsession
