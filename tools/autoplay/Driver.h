#pragma once
// The autoplay driver: decides each frame whether to hold the screen, from what the level shows and
// nothing recorded: the taxi's road ahead and its speed model, the stations where it will stop, and
// every traffic car's road, position and speed.
//
// It looks a few seconds ahead. For a handful of hold plans ("hold now", "let go for a while, then
// hold", "hold for a while, then let go") it predicts where the taxi and each traffic car will be,
// frame by frame, and takes the plan that gets furthest along the road while keeping a safety gap to
// every car. When no plan keeps the gap it takes the one whose first close call comes latest, and
// looks again next frame.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {
class BezierPath;
class PathFollower;
}  // namespace engine

namespace moltrip {
class PlayerController;
class Station;
}  // namespace moltrip

namespace autoplay {

// A rectangle in the world: its centre, its rotation in degrees and its half extents.
struct Box {
    engine::Vec2 center;
    float rotation = 0;
    engine::Vec2 half;
};

// How far apart two rectangles are along the axis that separates them best (a lower bound of their
// distance); 0 or less when they overlap.
float boxGap(const Box& a, const Box& b);

// The box of an object's solid (non-trigger) BoxCollider in the world, or of the first child that
// has one (a traffic car's body sits on a child); false when there is none.
bool solidBox(const engine::Object& object, Box& out);

// A taxi slower than this (world units per second) inside a crossing's way cannot get out before
// the next car on it: neither driver plans to wait there.
inline constexpr float kEscapeSpeed = 4;

// Where the taxi's front reaches each station's volume, as a distance along its road.
struct StationStop {
    const moltrip::Station* station = nullptr;
    float distance = 0;
};
std::vector<StationStop> stationStops(const engine::World& world, const engine::PathFollower& taxi,
                                      engine::Vec2 taxiHalf);

// A plan for the seconds ahead: hold from one moment to another (seconds from now), and what it
// leads to. Both drivers score their plans the same way (bestPlanHolds).
struct HoldPlan {
    double holdFrom = 0;
    double holdUntil = 0;
};
struct PlanOutcome {
    float progress = 0;        // distance along the road at the horizon
    double firstDanger = 1e9;  // seconds until the gap first falls below the safety gap
    float closest = 1e9f;      // the smallest gap over the horizon
};

// Whether to hold now, by the plan that gets furthest while safe (its first danger beyond the
// horizon); with none safe, the one whose danger comes latest, then the one that comes least close.
// Plans earlier in the list win ties; the first is "hold now", so when it is safe nothing beats it
// and the rest are not predicted.
template <class Predict>
bool bestPlanHolds(const std::vector<HoldPlan>& plans, double horizon, Predict&& predict) {
    const HoldPlan* best = nullptr;
    PlanOutcome bestOutcome;
    bool bestSafe = false;
    for (const HoldPlan& plan : plans) {
        const PlanOutcome outcome = predict(plan);
        const bool safe = outcome.firstDanger > horizon;
        if (&plan == &plans.front() && safe) return true;
        bool better = false;
        if (!best) {
            better = true;
        } else if (safe != bestSafe) {
            better = safe;
        } else if (safe) {
            better = outcome.progress > bestOutcome.progress + 0.05f;
        } else if (outcome.firstDanger != bestOutcome.firstDanger) {
            better = outcome.firstDanger > bestOutcome.firstDanger;
        } else {
            better = outcome.closest > bestOutcome.closest + 0.01f;
        }
        if (better) best = &plan, bestOutcome = outcome, bestSafe = safe;
    }
    return best && best->holdFrom <= 0 && best->holdUntil > 0;
}

class Driver {
  public:
    explicit Driver(engine::World& world, double frameSeconds = 1.0 / 60);

    // Whether the taxi should be held during the next frame.
    bool wantsHold();

    // The smallest gap between the taxi and any traffic car right now (a large number when there is
    // no traffic).
    float closestGapNow();

    static constexpr float kSafetyGap = 0.25f;  // metres kept between the taxi and any car
    static constexpr double kHorizon = 4.0;     // seconds looked ahead

  private:
    using Plan = HoldPlan;
    using Outcome = PlanOutcome;
    struct TrafficCar {
        const engine::Object* object = nullptr;
        Box box;  // now
        // Where it will be: driven along its road, or (off its road) drifting with its velocity.
        const engine::BezierPath* road = nullptr;
        const engine::PathFollower* follower = nullptr;
        engine::Vec2 drift;
        float speed = 0;   // how fast it can move, world units per second
        float radius = 0;  // half its box's diagonal
    };

    bool findTaxi();
    // The vehicles on the level other than the taxi; looked for again every few frames, since
    // spawners add cars and clean-up volumes take them away.
    const std::vector<engine::Ref<engine::PathFollower>>& vehicles();
    void gatherTraffic();
    float stopDistanceAhead() const;
    Outcome predict(const Plan& plan) const;
    Box trafficAt(const TrafficCar& car, double seconds) const;
    Box taxiAt(float distance) const;
    // The stretch of the taxi's road on which it is in the way of a lane's cars.
    struct Zone {
        float from = 0, to = -1;  // road distances; empty when to < from
    };
    const Zone& zoneOf(const engine::BezierPath& lane);
    bool strandedAt(float distance, float speed) const;

    engine::World& world_;
    double frame_;
    moltrip::PlayerController* controller_ = nullptr;
    engine::PathFollower* follower_ = nullptr;
    engine::Vec2 taxiHalf_{0.5f, 1.05f};
    std::vector<Plan> plans_;
    std::vector<TrafficCar> traffic_;
    std::vector<std::pair<const engine::BezierPath*, Zone>> zones_;
    std::vector<Zone> zonesNow_;  // the zones of the lanes that have cars on them now
    std::vector<engine::Ref<engine::PathFollower>> vehicles_;
    std::uint64_t vehiclesFoundAt_ = 0;
    bool vehiclesFound_ = false;
    std::vector<StationStop> stationStops_;  // computed once
    // Each check time's traffic boxes, worked out when a plan first needs them and shared by every
    // plan of one decision.
    struct Ahead {
        bool known = false;
        Box box;
    };
    mutable std::vector<std::vector<Ahead>> trafficAhead_;
    // The taxi's box along the road ahead, every 5 cm, as the plans of one decision ask for it.
    mutable std::vector<Ahead> taxiAhead_;
    float taxiAheadFrom_ = 0;
    const Box& carAhead(std::size_t check, std::size_t car) const;
};

}  // namespace autoplay
