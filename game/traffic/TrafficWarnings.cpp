#include "game/traffic/TrafficWarnings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Instantiate.h"
#include "game/driving/PlayerController.h"

namespace moltrip {
namespace {

using engine::Vec2;

constexpr float kRouteStep = 0.5f;  // metres between the samples of the taxi's road
constexpr float kLaneStep = 0.25f;  // and of a lane, when their crossings are worked out

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The nearest point to p of the segment from a to b, as a share of the way from a.
float nearestShare(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float along = dot(ab, ab);
    return along > 0 ? std::clamp(dot(p - a, ab) / along, 0.0f, 1.0f) : 0.0f;
}

using ViewRect = TrafficWarnings::ViewRect;

// Where the line from `from` (outside the view) to `to` (inside it) crosses into the view.
Vec2 entryPoint(const ViewRect& view, Vec2 from, Vec2 to) {
    float enter = 0;
    const Vec2 d = to - from;
    // Each side's slab: the share of the way at which the line passes into it.
    const auto slab = [&](float start, float delta, float low, float high) {
        if (delta == 0) return;
        const float t0 = (low - start) / delta, t1 = (high - start) / delta;
        enter = std::max(enter, std::min(t0, t1));
    };
    slab(from.x, d.x, view.left, view.right);
    slab(from.y, d.y, view.top, view.bottom);
    return from + d * std::min(enter, 1.0f);
}

Vec2 headingOf(float rotation) {
    const float r = engine::degreesToRadians(rotation);
    return {-std::sin(r), std::cos(r)};
}

}  // namespace

void TrafficWarnings::describe(engine::TypeBuilder<TrafficWarnings>& type) {
    type.field("marker", &TrafficWarnings::marker, engine::required)
        .field("coveredTop", &TrafficWarnings::coveredTop, engine::between(0, engine::kReferenceHeight / 2))
        .field("coveredBottom", &TrafficWarnings::coveredBottom,
               engine::between(0, engine::kReferenceHeight / 2));
}

void TrafficWarnings::watch(engine::PathFollower& car) {
    if (engine::BezierPath* road = car.path.get()) watched_.push_back({engine::refTo(car), laneOf(*road)});
}

std::size_t TrafficWarnings::laneOf(engine::BezierPath& road) {
    for (std::size_t i = 0; i < lanes_.size(); ++i)
        if (lanes_[i].road.get() == &road) return i;
    lanes_.push_back({engine::refTo(road), false, {}});
    return lanes_.size() - 1;
}

bool TrafficWarnings::marks(const engine::Object& car) const {
    return std::find(warnedCars_.begin(), warnedCars_.end(), &car) != warnedCars_.end();
}

ViewRect TrafficWarnings::uncovered() const {
    ViewRect view;
    view.top += coveredTop;
    view.bottom -= coveredBottom;
    return view;
}

bool TrafficWarnings::inView(const engine::Camera& camera, Vec2 point) const {
    return uncovered()
        .shrunk(kInViewMargin * camera.pixelsPerUnit())
        .contains(camera.worldToReference().apply(point));
}

bool TrafficWarnings::findTaxi() {
    if (taxiFollower_) return true;
    PlayerController* taxi = world().findFirst<PlayerController>();
    engine::PathFollower* follower = taxi ? taxi->getComponent<engine::PathFollower>() : nullptr;
    // The taxi's follower takes the main road when it starts; until then there is no route.
    if (!follower || !follower->path) return false;
    taxi_ = engine::refTo(*taxi);
    taxiFollower_ = engine::refTo(*follower);
    const engine::BezierPath& route = *follower->path;
    routeSamples_.clear();
    for (float d = 0; d < route.length() + kRouteStep; d += kRouteStep)
        routeSamples_.push_back(route.pointAtDistance(std::min(d, route.length()), follower->endOfPathMode));
    return true;
}

// The lane walked in small steps against the taxi's road: each unbroken stretch of the lane within
// reach of the road is a crossing. Only the road's samples near the lane's bounds are looked at.
void TrafficWarnings::measure(Lane& lane) const {
    lane.measured = true;
    const engine::BezierPath* road = lane.road.get();
    if (!road) return;
    std::vector<Vec2> points;
    for (float d = 0; d < road->length() + kLaneStep; d += kLaneStep)
        points.push_back(road->pointAtDistance(std::min(d, road->length()), engine::EndOfPathMode::stop));
    Vec2 low = points.front(), high = points.front();
    for (Vec2 p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const float pad = kRouteReach + kRouteStep;
    std::vector<std::size_t> near;  // route segments (from sample i to i + 1) that may be in reach
    for (std::size_t i = 0; i + 1 < routeSamples_.size(); ++i) {
        const Vec2 p = routeSamples_[i];
        if (p.x >= low.x - pad && p.x <= high.x + pad && p.y >= low.y - pad && p.y <= high.y + pad)
            near.push_back(i);
    }
    bool inside = false;
    for (std::size_t j = 0; j < points.size(); ++j) {
        float best = kRouteReach * kRouteReach, along = 0;
        bool reached = false;
        for (std::size_t i : near) {
            const Vec2 a = routeSamples_[i], b = routeSamples_[i + 1];
            const float share = nearestShare(points[j], a, b);
            const Vec2 gap = points[j] - (a + (b - a) * share);
            if (const float squared = dot(gap, gap); squared <= best) {
                best = squared, along = (static_cast<float>(i) + share) * kRouteStep, reached = true;
            }
        }
        const float laneAt = std::min(static_cast<float>(j) * kLaneStep, road->length());
        if (reached && !inside) {
            lane.crossings.push_back({laneAt, laneAt, along, along, points[j]});
        } else if (reached) {
            Crossing& c = lane.crossings.back();
            c.laneTo = laneAt;
            c.routeFrom = std::min(c.routeFrom, along);
            c.routeTo = std::max(c.routeTo, along);
        }
        inside = reached;
    }
    // The taxi is in a lane's way a little before and after the nearest points: as far as a car's
    // reach on either side.
    for (Crossing& c : lane.crossings) c.routeFrom -= kRouteReach, c.routeTo += kRouteReach;
}

void TrafficWarnings::onLateUpdate() {
    warnings_.clear();
    warnedCars_.clear();
    const engine::Camera* camera = engine::Camera::main(world());
    if (!camera || !findTaxi()) return showMarkers(nullptr);
    for (Lane& lane : lanes_)
        if (!lane.measured) measure(lane);

    // A crashed taxi has left its road: there is nothing left to warn it of.
    const engine::PathFollower* taxi = taxiFollower_.get();
    if (!taxi || !taxi->enabled() || !taxi_) return showMarkers(camera);
    const float taxiAt = taxi->distanceTravelled;
    const float lookAhead = taxi_->getMaxSpeed() * kHorizon;
    const engine::Affine toView = camera->worldToReference();
    const ViewRect view = uncovered();

    // Cars that are gone, have left their road or are past their last crossing are forgotten.
    std::erase_if(watched_, [&](const Watched& w) {
        const engine::PathFollower* car = w.car.get();
        const Lane& lane = lanes_[w.lane];
        return !car || !car->enabled() || !lane.road || lane.crossings.empty() ||
               car->distanceTravelled >= lane.crossings.back().laneFrom;
    });
    for (const Watched& w : watched_) {
        const engine::PathFollower& car = *w.car;
        const Lane& lane = lanes_[w.lane];
        if (!car.object().activeInHierarchy() || !(car.speed > 0)) continue;
        const float at = car.distanceTravelled;
        // The next crossing the car comes to: the taxi must still be before its end, and near
        // enough that it could be there when the car is.
        const auto next = std::find_if(lane.crossings.begin(), lane.crossings.end(),
                                       [&](const Crossing& c) { return c.laneFrom > at; });
        if (taxiAt > next->routeTo || next->routeFrom - taxiAt > lookAhead) continue;
        const float seconds = (next->laneFrom - at) / car.speed;
        if (seconds > kHorizon) continue;
        const engine::PathPose pose = lane.road->poseAtDistance(at, car.endOfPathMode);
        if (inView(*camera, pose.point)) continue;
        const Vec2 from = toView.apply(pose.point), to = toView.apply(next->point);
        // Where the car will come into the view; when its crossing lies outside the view too, the
        // nearest point of the view's edge.
        const Vec2 edge = view.contains(to) ? entryPoint(view, from, to) : view.clamp(from);
        warnings_.push_back({camera->referenceToWorld(edge).xy(), headingOf(pose.rotation), seconds});
        warnedCars_.push_back(&car.object());
    }
    showMarkers(camera);
}

// One marker copy per warning, kept and reused; those not needed this frame are switched off.
void TrafficWarnings::showMarkers(const engine::Camera* camera) {
    if (!camera) {
        for (const auto& m : markers_)
            if (m && m->activeSelf()) m->setActive(false);
        return;
    }
    while (markers_.size() < warnings_.size() && marker)
        markers_.push_back(engine::refTo(engine::instantiate(world(), *marker, {0, 0, 0}, 0)));
    const engine::Affine toView = camera->worldToReference();
    const float ppu = camera->pixelsPerUnit();
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        engine::Object* m = markers_[i].get();
        if (!m) continue;
        if (i >= warnings_.size()) {
            if (m->activeSelf()) m->setActive(false);
            continue;
        }
        const TrafficWarning& w = warnings_[i];
        const float nearness = 1.0f - std::clamp(w.secondsToRoute / kHorizon, 0.0f, 1.0f);
        const float scale = engine::lerp(kFarScale, kNearScale, nearness);
        const auto* sprite = m->getComponent<engine::SpriteRenderer>();
        const Vec2 size = sprite ? sprite->drawnSize() : Vec2{1, 1};
        // Drawn whole just inside the edge: its centre half its size in from the view's border.
        const float half = 0.5f * std::max(size.x, size.y) * scale * ppu;
        const Vec2 centre = uncovered().shrunk(half).clamp(toView.apply(w.edgePoint));
        engine::Placement placement;
        placement.position = camera->referenceToWorld(centre);
        placement.rotation = engine::radiansToDegrees(std::atan2(-w.heading.x, w.heading.y));
        placement.scale = {scale, scale};
        m->setWorldPlacement(placement);
        if (!m->activeSelf()) m->setActive(true);
    }
}

}  // namespace moltrip
