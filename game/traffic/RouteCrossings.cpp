#include "game/traffic/RouteCrossings.h"

#include <algorithm>
#include <cmath>

#include "engine/paths/BezierPath.h"

namespace moltrip {
namespace {

using engine::Vec2;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Each point's distance along a polyline from its first point.
std::vector<float> distancesAlong(const std::vector<Vec2>& line) {
    std::vector<float> along(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) along[i] = along[i - 1] + (line[i] - line[i - 1]).length();
    return along;
}

}  // namespace

RouteLine::RouteLine(const engine::BezierPath& road)
    : points_(road.worldPolyline()), along_(distancesAlong(points_)) {}

std::vector<RouteCrossing> RouteLine::crossingsOf(const engine::BezierPath& lane, float reach) const {
    std::vector<RouteCrossing> crossings;
    if (empty()) return crossings;
    const std::vector<Vec2> points = lane.worldPolyline();
    const std::vector<float> along = distancesAlong(points);
    if (points.empty()) return crossings;
    // Only the road's segments near the lane's bounds are looked at; its points lie well under a
    // metre apart.
    Vec2 low = points.front(), high = points.front();
    for (Vec2 p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const float pad = reach + 1.0f;
    std::vector<std::size_t> near;  // segments from point i to i + 1
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec2 p = points_[i];
        if (p.x >= low.x - pad && p.x <= high.x + pad && p.y >= low.y - pad && p.y <= high.y + pad)
            near.push_back(i);
    }
    // How far p is from the road, and how far along the road its nearest point lies.
    const auto nearest = [&](Vec2 p, float& routeAt) {
        float best = 1e30f;
        for (std::size_t i : near) {
            const Vec2 a = points_[i], ab = points_[i + 1] - a;
            const float length = dot(ab, ab);
            const float share = length > 0 ? std::clamp(dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
            const Vec2 gap = p - (a + ab * share);
            if (const float squared = dot(gap, gap); squared < best)
                best = squared, routeAt = along_[i] + (along_[i + 1] - along_[i]) * share;
        }
        return std::sqrt(best);
    };
    bool inside = false;
    for (std::size_t j = 0; j < points.size(); ++j) {
        float routeAt = 0;
        const bool reached = nearest(points[j], routeAt) <= reach;
        if (reached && !inside) {
            // Where between the lane's last point out of reach and this one it comes into reach.
            float out = 0, in = 1;
            if (j > 0)
                for (int halving = 0; halving < 12; ++halving) {
                    const float mid = (out + in) / 2;
                    float ignored = 0;
                    (nearest(points[j - 1] + (points[j] - points[j - 1]) * mid, ignored) <= reach ? in
                                                                                                  : out) =
                        mid;
                }
            const Vec2 entry = j > 0 ? points[j - 1] + (points[j] - points[j - 1]) * in : points[0];
            const float laneAt = j > 0 ? along[j - 1] + (along[j] - along[j - 1]) * in : 0.0f;
            float entryAt = routeAt;
            nearest(entry, entryAt);
            crossings.push_back({laneAt, entry, std::min(entryAt, routeAt), std::max(entryAt, routeAt)});
        } else if (reached) {
            RouteCrossing& c = crossings.back();
            c.routeFrom = std::min(c.routeFrom, routeAt);
            c.routeTo = std::max(c.routeTo, routeAt);
        }
        inside = reached;
    }
    for (RouteCrossing& c : crossings) c.routeFrom -= reach, c.routeTo += reach;
    return crossings;
}

}  // namespace moltrip
