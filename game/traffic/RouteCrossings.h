#pragma once
// Where the traffic lanes meet the taxi's road. The road is kept as a fine polyline with each
// point's distance along it (the same distances its follower counts), and a lane is walked against
// it once: each unbroken stretch of the lane within a reach of the road is a crossing.

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class BezierPath;
}

namespace moltrip {

struct RouteCrossing {
    float laneAt = 0;                  // distance along the lane at which a car comes within reach
    engine::Vec2 point;                // the car's centre there
    float routeFrom = 0, routeTo = 0;  // the stretch of the road on which the taxi is in its way
};

class RouteLine {
  public:
    RouteLine() = default;
    explicit RouteLine(const engine::BezierPath& road);

    bool empty() const { return points_.size() < 2; }

    // The lane's crossings, in lane order. A car on the lane is within `reach` of the road from
    // laneAt on; the taxi is in its way from routeFrom to routeTo: where the road is nearest the
    // lane's stretch in reach, widened by `reach` on both sides.
    std::vector<RouteCrossing> crossingsOf(const engine::BezierPath& lane, float reach) const;

  private:
    std::vector<engine::Vec2> points_;
    std::vector<float> along_;
};

}  // namespace moltrip
