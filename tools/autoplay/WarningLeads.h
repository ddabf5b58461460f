#pragma once
// How long before each cross-traffic car reaches the taxi's road the player could know of it: from
// the moment it was last either well inside the view or marked at the view's edge (TrafficWarnings),
// and, for comparison, from the moment it was last on screen alone. Fed once a frame while a run
// is played.
//
// A car counts when it reaches the road (comes within TrafficWarnings::kRouteReach of it) at a
// crossing the taxi has not passed and could be at within kMeetSeconds at its top speed: the cars
// it might meet. Cars reaching a crossing far ahead or behind it are left out.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/traffic/RouteCrossings.h"

namespace engine {
class BezierPath;
class PathFollower;
}  // namespace engine

namespace moltrip {
class PlayerController;
class TrafficWarnings;
}  // namespace moltrip

namespace autoplay {

struct WarningLead {
    double known = 0;     // seconds seen (on screen or marked) before reaching the road
    double onScreen = 0;  // seconds on screen before reaching the road
};

class WarningLeads {
  public:
    explicit WarningLeads(engine::World& world) : world_(world) {}

    // After a frame of the run; `counting` is false before the start button.
    void observe(bool counting);
    const std::vector<WarningLead>& leads() const { return leads_; }

    static constexpr float kMeetSeconds = 2.0f;  // the lead a player needs, and the reach it sets

  private:
    struct Car {
        engine::Ref<engine::PathFollower> follower;
        std::size_t next = 0;    // its lane's next crossing
        double knownSince = -1;  // the start of its unbroken stretch seen or marked; -1 now unseen
        double screenSince = -1;
    };
    bool findTaxi();
    const std::vector<moltrip::RouteCrossing>& crossingsOf(const engine::BezierPath& lane);

    engine::World& world_;
    moltrip::PlayerController* taxi_ = nullptr;
    engine::PathFollower* taxiFollower_ = nullptr;
    moltrip::TrafficWarnings* warnings_ = nullptr;
    moltrip::RouteLine route_;
    std::map<const engine::BezierPath*, std::vector<moltrip::RouteCrossing>> lanes_;
    std::map<const engine::PathFollower*, Car> cars_;
    std::vector<WarningLead> leads_;
};

}  // namespace autoplay
