#pragma once
// Helpers for the passenger tests: the pieces of a running level by name, and a clock that records
// when things happen during a stop.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/paths/PathFollower.h"
#include "game/driving/PlayerController.h"
#include "game/levels/GameManager.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/Station.h"
#include "game/passengers/UIProgressBars.h"
#include "game/screens/UIManager.h"
#include "support/GameHarness.h"

namespace moltrip::passengertest {

using testing::GameHarness;
using testing::kFrame;

inline PlayerController& car(GameHarness& game) { return *game.world().findFirst<PlayerController>(); }

inline Pasanger& passenger(GameHarness& game, const std::string& name) {
    engine::Object* object = game.find(name);
    EXPECT_NE(object, nullptr) << "no object " << name;
    return *object->getComponent<Pasanger>();
}

inline Station& station(GameHarness& game, const std::string& name) {
    engine::Object* object = game.find(name);
    EXPECT_NE(object, nullptr) << "no object " << name;
    return *object->getComponent<Station>();
}

inline UIProgressBars& bars() { return dynamic_cast<UIProgressBars&>(*UIManager::instance->progressBars); }
inline float boarded() { return bars().inProgressBar->value; }
inline float delivered() { return bars().doneBar->value; }

inline bool stopped(GameHarness& game) { return car(game).state == PlayerController::State::stop; }

// Starts the run and holds the screen, as a player who keeps the taxi at full speed.
inline void startHolding(GameHarness& game) {
    car(game).StartMove();
    car(game).HandleAccelerationInout(true);
}

// Runs until the car stands at this station and returns the game time of the frame it stopped in.
inline double runToStop(GameHarness& game, const std::string& stationName, double maxSeconds = 60) {
    Station& target = station(game, stationName);
    engine::Object* volume = &target.object();
    // The car stops in the physics step that finds it inside the volume.
    const bool arrived = game.until(
        [&] {
            if (!stopped(game)) return false;
            const engine::Vec3 d = car(game).object().position() - volume->position();
            return d.length() < 3;
        },
        maxSeconds);
    EXPECT_TRUE(arrived) << "the car never stopped at " << stationName;
    return game.world().time();
}

// Records the first game time at which each named condition holds, frame by frame.
class Timeline {
  public:
    explicit Timeline(GameHarness& game) : game_(game) {}

    void watch(const std::string& name, std::function<bool()> condition) {
        watches_[name] = {std::move(condition), -1};
    }

    // Runs for a number of seconds, checking the conditions after every frame.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) {
            game_.frames(1);
            for (auto& [name, w] : watches_)
                if (w.at < 0 && w.condition()) w.at = game_.world().time();
        }
    }

    // The time since `from` at which the condition first held; -1 when it never did.
    double at(const std::string& name, double from) const {
        const double t = watches_.at(name).at;
        return t < 0 ? -1 : t - from;
    }

  private:
    struct Watch {
        std::function<bool()> condition;
        double at;
    };
    GameHarness& game_;
    std::map<std::string, Watch> watches_;
};

// A delay of the game's delayed calls lands in the first frame at or after it.
inline void expectAtDelay(double measured, double delay, const std::string& what) {
    EXPECT_GE(measured, delay - 1e-6) << what;
    EXPECT_LE(measured, delay + kFrame + 1e-6) << what;
}

}  // namespace moltrip::passengertest
