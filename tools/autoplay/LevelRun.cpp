/*
 * Plays one level in a fresh game world, in fixed steps, until it is won, lost or out of time.
 * Before each frame the chosen policy acts on the input; then the world runs the frame and the
 * gaps to traffic are measured. Winning and losing arrive as game events whose handlers fill in
 * the result, which ends the loop. The simple policies press through Hands, while the human ones
 * move their own finger and use Hands only to write the script. A second entry point opens a level
 * just to read facts about it.
 */
#include "tools/autoplay/LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/GameRuntime.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/passengers/Station.h"
#include "game/traffic/CarSpawner.h"
#include "tools/autoplay/Driver.h"
#include "tools/autoplay/HumanDriver.h"

namespace autoplay {
namespace {

// Game time advances by this step whatever the real clock does, so a run doesn't depend on the
// machine's speed.
constexpr double kFrame = 1.0 / 60;
constexpr double kStartAt = 0.5;  // when the start button is pressed, as a player would

// Clicks the button directly, without a touch. It returns false while no active StartButton
// exists, and playLevel then asks again on the next frame.
bool clickStart(engine::World& world) {
    for (engine::Button* button : world.findAll<engine::Button>()) {
        if (button->object().name() == "StartButton" && button->isActiveAndEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

// Presses and releases the screen as the Space key does, only when the wish changes, and writes
// down what it did as an input script would say it.
class Hands {
  public:
    Hands(engine::World& world, engine::InputSystem& input) : world_(world), input_(input) {}
    void hold(bool wanted) {
        // The policies state their wish every frame; dropping repeats means that "always hold"
        // sends a single key press.
        if (wanted == holding_) return;
        input_.push(wanted ? engine::InputEvent::keyDown(engine::Key::space)
                           : engine::InputEvent::keyUp(engine::Key::space));
        holding_ = wanted;
        note(std::string("\"hold\": ") + (wanted ? "true" : "false"));
    }
    bool holding() const { return holding_; }
    // An event of the script runs before the first frame that starts at or after its time: half a
    // frame before this one's start leaves room for rounding.
    void note(const std::string& what) {
        char at[32];
        // A change made at 0.5 s is written as 0.4917; the first frame's time is held at 0 instead
        // of going negative.
        std::snprintf(at, sizeof at, "%.4f", std::max(0.0, world_.time() - kFrame / 2));
        // The comma goes in front of every event but the first, which keeps the list valid JSON.
        // The text passed in must already be JSON members.
        script_ += std::string(script_.empty() ? "" : ",\n") + "  { \"at\": " + at + ", " + what + " }";
    }
    std::string script() const { return "{ \"events\": [\n" + script_ + "\n] }\n"; }

  private:
    engine::World& world_;
    engine::InputSystem& input_;
    bool holding_ = false;
    std::string script_;
};

// The taxi's distance along its road as a share of the finish's.
float progressAlongRoad(engine::World& world) {
    const auto* taxi = world.findFirst<moltrip::PlayerController>();
    const auto* follower = taxi ? taxi->object().getComponent<engine::PathFollower>() : nullptr;
    const engine::Object* finish = world.findWithTag("Finish");
    if (!follower || !follower->path || !finish) return 0;
    // The finish's distance along the road: the nearest point of the road to it.
    const engine::BezierPath& road = *follower->path;
    float best = 1e9f, along = road.length();
    // Samples the road every 0.5 units and keeps the closest point; when two are equally close,
    // the earlier one stays.
    for (float d = 0; d <= road.length(); d += 0.5f) {
        const float miss =
            (road.pointAtDistance(d, follower->endOfPathMode) - finish->position().xy()).length();
        if (miss < best) best = miss, along = d;
    }
    // With the finish at 200, a distance of 150 gives 0.75, and going past it still gives 1. A
    // finish at the very start gives 0 instead of dividing by zero.
    return along > 0 ? std::min(1.0f, follower->distanceTravelled / along) : 0;
}

}  // namespace

const char* policyName(Policy policy) {
    switch (policy) {
        case Policy::driver:
            return "driver";
        case Policy::alwaysHold:
            return "always hold";
        case Policy::neverHold:
            return "never hold";
        case Policy::random:
            return "random";
        case Policy::firstTime:
            // Taken from the profile, so reports and script notes use the same name.
            return kFirstTimePlayer.name;
        case Policy::practised:
            return kPractisedPlayer.name;
    }
    return "?";
}

RunResult playLevel(const RunSettings& settings) {
    moltrip::RuntimeOptions options;
    options.contentDir = settings.content;
    options.seed = settings.seed;
    moltrip::GameRuntime game(options);
    engine::World& world = game.world();
    engine::InputSystem& input = engine::ensureSystem<engine::InputSystem>(world);
    game.openScene(settings.level);

    RunResult result;
    // -1 means the run hasn't started. World time also counts the menu, so run times are measured
    // from this moment.
    double startedAt = -1;
    moltrip::GameManager::PlayerWonEvent.add(&result, [&] {
        // The first ending stands; a later win or loss event can't overwrite it.
        if (result.won || result.crashed) return;
        result.won = true;
        result.seconds = world.time() - startedAt;
        if (auto* manager = moltrip::GameManager::instance.get()) result.fares = manager->money;
    });
    moltrip::GameManager::PlayerLostEvent.add(&result, [&] {
        if (result.won || result.crashed) return;
        result.crashed = true;
        result.seconds = world.time() - startedAt;
        if (settings.verbose) {
            const auto* taxi = world.findFirst<moltrip::PlayerController>();
            const auto at = taxi->object().position();
            std::printf("  crash at (%.1f, %.1f), speed %.2f, state %d\n", at.x, at.y, taxi->currentSpeed,
                        static_cast<int>(taxi->state));
        }
    });

    // Made for every policy, not just its own, because it also measures the closest miss after
    // each frame.
    Driver driver(world, kFrame);
    Hands hands(world, input);
    WarningLeads leads(world);
    // The human model taps START and holds the screen itself, with a person's timing.
    const bool human = settings.policy == Policy::firstTime || settings.policy == Policy::practised;
    HumanDriver person(world, input,
                       settings.policy == Policy::firstTime ? kFirstTimePlayer : kPractisedPlayer,
                       settings.seed);
    person.verbose = settings.verbose;
    // Seeded from the run's seed, so the random policy repeats its presses too; seed 1 gives 7936.
    std::mt19937 coin(static_cast<std::uint32_t>(settings.seed * 7919 + 17));
    double nextToggle = 0;
    // The limit is counted in frames from the scene's opening, so time spent in the menu uses it
    // up as well.
    const int limit = static_cast<int>(settings.timeLimit / kFrame);
    for (int frame = 0; frame < limit && !result.won && !result.crashed; ++frame) {
        if (human) {
            // beforeFrame moves the finger itself, so comparing its state before and after is how
            // a press or release gets into the script.
            const bool wasDown = person.fingerDown();
            person.beforeFrame(kFrame);
            if (startedAt < 0 && person.startTapped()) {
                startedAt = world.time();
                // The tap's release, taken in the coming frame, is the click the script makes.
                hands.note(
                    "\"click\": \"StartButton\", \"note\": \"played by tools/autoplay --human as the " +
                    std::string(policyName(settings.policy)) + " player with seed " +
                    std::to_string(settings.seed) + "\"");
            }
            if (person.fingerDown() != wasDown)
                hands.note(std::string("\"hold\": ") + (person.fingerDown() ? "true" : "false"));
        } else if (startedAt < 0 && world.time() >= kStartAt && clickStart(world)) {
            hands.note("\"click\": \"StartButton\", \"note\": \"played by tools/autoplay with seed " +
                       std::to_string(settings.seed) + "\"");
            startedAt = world.time();
        }
        // Nothing is held before the start. The human policies have no work here, as their finger
        // has already moved above.
        if (startedAt >= 0) {
            switch (settings.policy) {
                case Policy::driver: {
                    const bool hold = driver.wantsHold();
                    if (settings.verbose && hold != hands.holding())
                        std::printf("  %7.2f s  %s\n", world.time() - startedAt, hold ? "hold" : "let go");
                    hands.hold(hold);
                    break;
                }
                case Policy::alwaysHold:
                    hands.hold(true);
                    break;
                case Policy::neverHold:
                case Policy::firstTime:
                case Policy::practised:
                    break;
                case Policy::random:
                    if (world.time() >= nextToggle) {
                        hands.hold(!hands.holding());
                        // Each stretch of holding or letting go lasts 0.2 to 2 seconds. As
                        // nextToggle begins at 0, the first press comes as soon as the run starts.
                        nextToggle = world.time() + std::uniform_real_distribution<double>(0.2, 2.0)(coin);
                    }
                    break;
            }
        }
        world.frame(kFrame);
        if (settings.measureWarnings) leads.observe(startedAt >= 0);
        // Measured after the frame, on the new positions, and not while the menu is up.
        // Overlapping boxes count as a gap of 0.
        if (startedAt >= 0)
            result.closestMiss = std::min(result.closestMiss, std::max(0.0f, driver.closestGapNow()));
    }
    // On a timeout no handler has set the time. The max turns the -1 of a run that never started
    // into 0, which gives the whole time.
    if (!result.won && !result.crashed) result.seconds = world.time() - std::max(0.0, startedAt);
    // A win is set to exactly 1, since the sampled finish could put it slightly short.
    result.progress = result.won ? 1.0f : progressAlongRoad(world);
    result.presses = human ? person.presses() : 0;
    if (settings.keepScript) result.script = hands.script();
    result.leads = leads.leads();
    // The events are static and outlive this call, while the handlers refer to its local
    // variables, so both must be removed before returning.
    moltrip::GameManager::PlayerWonEvent.remove(&result);
    moltrip::GameManager::PlayerLostEvent.remove(&result);
    return result;
}

// Sorts its own copy, leaving the caller's list as it was. 2, 4, 10 gives 4; 2, 4, 6, 10 gives 5,
// the mean of the middle two; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Makes a game of its own and lets it run briefly before reading. A label, taxi or road that isn't
// found leaves that fact at its default.
LevelFacts levelFacts(const std::filesystem::path& content, int level) {
    moltrip::RuntimeOptions options;
    options.contentDir = content;
    moltrip::GameRuntime game(options);
    game.openScene(level);
    game.run(1);
    LevelFacts facts;
    if (engine::Object* name = game.world().findByName("City name"))
        if (auto* label = name->getComponent<engine::Label>()) facts.district = label->text;
    facts.stations = static_cast<int>(game.world().findAll<moltrip::Station>().size());
    facts.lanes = static_cast<int>(game.world().findAll<moltrip::CarSpawner>().size());
    if (auto* taxi = game.world().findFirst<moltrip::PlayerController>())
        if (auto* follower = taxi->object().getComponent<engine::PathFollower>(); follower && follower->path)
            facts.roadLength = follower->path->length();
    return facts;
}

}  // namespace autoplay
