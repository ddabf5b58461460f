#include "game/traffic/TrafficWarnings.h"

#include <array>
#include <cmath>
#include <iterator>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/driving/PlayerController.h"

namespace moltrip {
namespace {

using engine::Vec2;
using ViewRect = TrafficWarnings::ViewRect;

// Where the line from `from` (outside the view) to `to` (inside it) crosses into the view.
Vec2 entryPoint(const ViewRect& view, Vec2 from, Vec2 to) {
    float enter = 0;
    const Vec2 d = to - from;
    // Each pair of sides: the share of the way at which the line passes between them.
    const auto slab = [&](float start, float delta, float low, float high) {
        if (delta == 0) return;
        const float t0 = (low - start) / delta, t1 = (high - start) / delta;
        enter = std::max(enter, std::min(t0, t1));
    };
    slab(from.x, d.x, view.left, view.right);
    slab(from.y, d.y, view.top, view.bottom);
    return from + d * std::min(enter, 1.0f);
}

// The side of the view a point on its edge lies on (the nearest): 0 left, 1 top, 2 right, 3 bottom.
std::size_t sideOf(const ViewRect& view, Vec2 p) {
    const float gaps[] = {p.x - view.left, p.y - view.top, view.right - p.x, view.bottom - p.y};
    return static_cast<std::size_t>(std::min_element(std::begin(gaps), std::end(gaps)) - std::begin(gaps));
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
    engine::BezierPath* road = car.path.get();
    if (!road) return;
    Lane& lane = laneOf(*road);
    // The lane's cars that are gone or have crashed go as its next car comes, so the list stays as
    // short as the lane's traffic.
    std::erase_if(lane.cars, [](const engine::Ref<engine::PathFollower>& c) { return !c || !c->enabled(); });
    if (!lane.measured || !lane.crossings.empty()) lane.cars.push_back(engine::refTo(car));
}

TrafficWarnings::Lane& TrafficWarnings::laneOf(engine::BezierPath& road) {
    for (Lane& lane : lanes_)
        if (lane.road.get() == &road) return lane;
    lanes_.push_back({engine::refTo(road), false, {}, {}});
    return lanes_.back();
}

bool TrafficWarnings::marks(const engine::Object& car) const {
    return std::find(marked_.begin(), marked_.end(), &car) != marked_.end();
}

TrafficWarnings::ViewRect TrafficWarnings::uncovered() const {
    const engine::Vec2 area = engine::screenArea(world());
    return {0, coveredTop, area.x, area.y - coveredBottom};
}

bool TrafficWarnings::inView(const engine::Camera& camera, Vec2 point) const {
    return uncovered()
        .shrunk(kInViewMargin * camera.pixelsPerUnit())
        .contains(camera.worldToReference().apply(point));
}

bool TrafficWarnings::findTaxi() {
    if (taxiFollower_ && taxi_) return true;
    PlayerController* taxi = world().findFirst<PlayerController>();
    engine::PathFollower* follower = taxi ? taxi->getComponent<engine::PathFollower>() : nullptr;
    // The taxi's follower takes the main road when it starts; until then there is no route.
    if (!follower || !follower->path) return false;
    taxi_ = engine::refTo(*taxi);
    taxiFollower_ = engine::refTo(*follower);
    route_ = RouteLine(*follower->path);
    return true;
}

const engine::Camera* TrafficWarnings::findCamera() {
    const engine::Camera* camera = camera_.get();
    if (camera && camera->isActiveAndEnabled()) return camera;
    camera_ = engine::refTo(engine::Camera::main(world()));
    return camera_.get();
}

void TrafficWarnings::onStart() {
    // A marker first shown at a size would make its picture in that frame, while the player drives.
    if (auto* render = world().system<engine::RenderSystem>(); render && marker)
        for (int step = 0; step <= static_cast<int>(kSizeSteps); ++step)
            render->prepare(world(), marker->root(), scaleOfStep(static_cast<float>(step)));
}

void TrafficWarnings::onLateUpdate() {
    warnings_.clear();
    rotations_.clear();
    marked_.clear();
    viewKnown_ = false;
    const engine::PathFollower* taxi = findTaxi() ? taxiFollower_.get() : nullptr;
    // A crashed taxi has left its road: there is nothing left to warn it of.
    if (taxi && taxi->enabled()) {
        const float taxiAt = taxi->distanceTravelled;
        const float lookAhead = taxi_->getMaxSpeed() * kHorizon;
        for (Lane& lane : lanes_) {
            const engine::BezierPath* road = lane.road.get();
            if (!road) continue;
            if (!lane.measured) {
                lane.crossings = route_.crossingsOf(*road, kRouteReach);
                lane.measured = true;
            }
            // Only a lane with a crossing ahead of the taxi and near enough that the taxi could be
            // there when a car is needs its cars looked at.
            const bool live =
                std::any_of(lane.crossings.begin(), lane.crossings.end(), [&](const RouteCrossing& c) {
                    return taxiAt <= c.routeTo && c.routeFrom - taxiAt <= lookAhead;
                });
            if (live) warnOfLane(lane, taxiAt, lookAhead);
        }
    }
    showMarkers();
}

void TrafficWarnings::warnOfLane(Lane& lane, float taxiAt, float lookAhead) {
    // The lane's marker on each side of the view, as its place in warnings_.
    constexpr std::size_t kNone = ~std::size_t{0};
    std::array<std::size_t, 4> onSide;
    onSide.fill(kNone);
    for (const engine::Ref<engine::PathFollower>& ref : lane.cars) {
        const engine::PathFollower* car = ref.get();
        if (!car || !car->enabled() || !car->object().activeInHierarchy() || !(car->speed > 0)) continue;
        const float at = car->distanceTravelled;
        const auto next = std::find_if(lane.crossings.begin(), lane.crossings.end(),
                                       [&](const RouteCrossing& c) { return c.laneAt > at; });
        if (next == lane.crossings.end() || taxiAt > next->routeTo || next->routeFrom - taxiAt > lookAhead)
            continue;
        const float seconds = (next->laneAt - at) / car->speed;
        if (seconds > kHorizon) continue;

        if (!viewKnown_) {
            if (!findCamera()) return;  // keeps it in camera_
            toView_ = camera_->worldToReference();
            fromView_ = toView_.inverse();
            view_ = uncovered();
            viewKnown_ = true;
        }
        const engine::Camera* camera = camera_.get();
        // The follower has placed the car on its road this frame, except in the frame it was made.
        const engine::Placement placed = car->object().worldPlacement();
        const engine::PathPose pose = at > 0 ? engine::PathPose{placed.position.xy(), placed.rotation}
                                             : lane.road->poseAtDistance(at, car->endOfPathMode);
        const Vec2 from = toView_.apply(pose.point), to = toView_.apply(next->point);
        const ViewRect& view = view_;
        if (view.shrunk(kInViewMargin * camera->pixelsPerUnit()).contains(from)) continue;
        // Where the car will come into the view; when its crossing lies outside the view too, the
        // nearest point of the view's edge.
        const Vec2 edge = view.contains(to) ? entryPoint(view, from, to) : view.clamp(from);
        marked_.push_back(&car->object());
        std::size_t& slot = onSide[sideOf(view, edge)];
        if (slot == kNone) {
            slot = warnings_.size();
            warnings_.push_back({fromView_.apply(edge), headingOf(pose.rotation), seconds});
            rotations_.push_back(pose.rotation);
            continue;
        }
        // Another car of the queue coming in at this edge: the marker shows whichever of them
        // reaches the road first (a faster car made later can), the echo says there are more.
        TrafficWarning& shown = warnings_[slot];
        const int behind = shown.carsBehind + 1;
        if (seconds < shown.secondsToRoute) {
            shown = {fromView_.apply(edge), headingOf(pose.rotation), seconds, behind};
            rotations_[slot] = pose.rotation;
        } else {
            shown.carsBehind = behind;
        }
    }
}

// One marker copy per warning, kept and reused; those not needed this frame are switched off. The
// echo (the copy's first child) shows while cars follow the marked one.
void TrafficWarnings::showMarkers() {
    while (markers_.size() < warnings_.size() && marker) {
        engine::Object& copy = engine::instantiate(world(), *marker, {0, 0, 0}, 0);
        if (const auto* sprite = copy.getComponent<engine::SpriteRenderer>()) {
            const Vec2 size = sprite->drawnSize();
            markerSize_ = std::max(size.x, size.y);
        }
        markers_.push_back(engine::refTo(copy));
    }
    // Warnings are only made with the view and its camera known.
    const engine::Camera* camera = camera_.get();
    const std::size_t wanted = camera ? std::min(warnings_.size(), markers_.size()) : 0;
    for (std::size_t i = wanted; i < shown_; ++i)
        if (engine::Object* m = markers_[i].get()) m->setActive(false);
    for (std::size_t i = 0; i < wanted; ++i) {
        engine::Object* m = markers_[i].get();
        if (!m) continue;
        const TrafficWarning& w = warnings_[i];
        // In a few steps rather than smoothly: each size's picture is drawn once and kept.
        const float nearness = 1.0f - std::clamp(w.secondsToRoute / kHorizon, 0.0f, 1.0f);
        const float scale = scaleOfStep(std::round(nearness * kSizeSteps));
        // Drawn whole just inside the edge: its centre half its size in from the border.
        const float half = 0.5f * markerSize_ * scale * camera->pixelsPerUnit();
        const Vec2 at = fromView_.apply(view_.shrunk(half).clamp(toView_.apply(w.edgePoint)));
        m->setWorldPlacement({{at.x, at.y, 0}, rotations_[i], {scale, scale}});
        if (!m->activeSelf()) m->setActive(true);
        if (!m->children().empty()) {
            engine::Object& echo = *m->children().front();
            if (echo.activeSelf() != (w.carsBehind > 0)) echo.setActive(w.carsBehind > 0);
        }
    }
    shown_ = wanted;
}

}  // namespace moltrip
