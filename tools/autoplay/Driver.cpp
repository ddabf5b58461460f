#include "tools/autoplay/Driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/driving/PlayerController.h"
#include "game/passengers/Station.h"

namespace autoplay {
namespace {

using engine::Vec2;

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr int kCheckEvery = 3;  // frames between two safety checks of a prediction
constexpr float kFar = 1e9f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The box's local x and y axes in the world.
void axes(const Box& box, Vec2& x, Vec2& y) {
    const float c = std::cos(box.rotation * kDegrees), s = std::sin(box.rotation * kDegrees);
    x = {c, s};
    y = {-s, c};
}

}  // namespace

float boxGap(const Box& a, const Box& b) {
    const Vec2 between = b.center - a.center;
    // Far apart: the distance between the centres less both outer radii is enough.
    const float reach = a.half.length() + b.half.length();
    const float apart = between.length();
    if (apart > reach + 2.0f) return apart - reach;
    Vec2 ax, ay, bx, by;
    axes(a, ax, ay);
    axes(b, bx, by);
    float gap = -std::numeric_limits<float>::infinity();
    for (Vec2 n : {ax, ay, bx, by}) {
        const float ra = std::abs(a.half.x * dot(ax, n)) + std::abs(a.half.y * dot(ay, n));
        const float rb = std::abs(b.half.x * dot(bx, n)) + std::abs(b.half.y * dot(by, n));
        gap = std::max(gap, std::abs(dot(between, n)) - ra - rb);
    }
    return gap;
}

bool solidBox(const engine::Object& object, Box& out) {
    for (const engine::BoxCollider* collider : object.getComponents<engine::BoxCollider>()) {
        if (collider->isTrigger || !collider->enabled()) continue;
        const engine::Placement placement = object.worldPlacement();
        const Vec2 scale{std::abs(placement.scale.x), std::abs(placement.scale.y)};
        const Vec2 offset{collider->offset.x * placement.scale.x, collider->offset.y * placement.scale.y};
        out.center = placement.position.xy() + engine::rotate(offset, placement.rotation);
        out.rotation = placement.rotation;
        out.half = {collider->size.x * 0.5f * scale.x, collider->size.y * 0.5f * scale.y};
        return true;
    }
    // A car's body may sit on a child, so that a clean-up volume can take the whole car.
    for (const auto& child : object.children())
        if (child->activeInHierarchy() && solidBox(*child, out)) return true;
    return false;
}

std::vector<StationStop> stationStops(const engine::World& world, const engine::PathFollower& taxi,
                                      Vec2 taxiHalf) {
    // The road's nearest point to each station, found by walking it, less the volume's depth and
    // the taxi's half length.
    std::vector<StationStop> stops;
    const engine::BezierPath& road = *taxi.path;
    for (const moltrip::Station* station : world.findAll<moltrip::Station>()) {
        const engine::Object& object = station->object();
        const Vec2 at = object.position().xy();
        float best = kFar, along = 0;
        for (float d = 0; d <= road.length(); d += 0.25f) {
            const float miss = (road.pointAtDistance(d, taxi.endOfPathMode) - at).length();
            if (miss < best) best = miss, along = d;
        }
        float depth = 0.5f;
        for (const engine::BoxCollider* volume : object.getComponents<engine::BoxCollider>())
            if (volume->isTrigger) depth = volume->size.y * 0.5f * std::abs(object.worldPlacement().scale.y);
        stops.push_back({station, along - depth - taxiHalf.y});
    }
    return stops;
}

Driver::Driver(engine::World& world, double frameSeconds) : world_(world), frame_(frameSeconds) {
    // Hold now; let go for a while and then hold; hold for a while and then let go; every tenth of
    // a second, so that no gap in the traffic falls between two plans.
    for (int tenths = 0; tenths <= static_cast<int>(kHorizon * 10); ++tenths)
        plans_.push_back({tenths / 10.0, kHorizon});
    for (int tenths = 2; tenths < static_cast<int>(kHorizon * 10); tenths += 2)
        plans_.push_back({0.0, tenths / 10.0});
}

bool Driver::findTaxi() {
    if (controller_ && follower_) return true;
    controller_ = world_.findFirst<moltrip::PlayerController>();
    if (!controller_) return false;
    follower_ = controller_->object().getComponent<engine::PathFollower>();
    Box box;
    if (solidBox(controller_->object(), box)) taxiHalf_ = box.half;
    if (!follower_ || !follower_->path) return false;

    stationStops_ = stationStops(world_, *follower_, taxiHalf_);
    return true;
}

const std::vector<engine::Ref<engine::PathFollower>>& Driver::vehicles() {
    constexpr std::uint64_t kEveryFrames = 10;
    if (!vehiclesFound_ || world_.frameCount() >= vehiclesFoundAt_ + kEveryFrames) {
        vehicles_.clear();
        for (engine::PathFollower* follower : world_.findAll<engine::PathFollower>())
            if (&follower->object() != &controller_->object()) vehicles_.push_back(engine::refTo(*follower));
        vehiclesFoundAt_ = world_.frameCount();
        vehiclesFound_ = true;
    }
    return vehicles_;
}

void Driver::gatherTraffic() {
    traffic_.clear();
    const Vec2 taxiAt = controller_->object().position().xy();
    const float reach = static_cast<float>((controller_->getMaxSpeed() + 20.0f) * kHorizon) + 10.0f;
    for (const engine::Ref<engine::PathFollower>& vehicle : vehicles()) {
        const engine::PathFollower* follower = vehicle.get();
        if (!follower || !follower->object().activeInHierarchy()) continue;
        const engine::Object& object = follower->object();
        TrafficCar car;
        car.object = &object;
        if (!solidBox(object, car.box)) continue;
        if ((car.box.center - taxiAt).length() > reach) continue;
        if (follower->enabled() && follower->path) {
            car.road = follower->path.get();
            car.follower = follower;
            car.speed = std::abs(follower->speed);
        } else if (const auto* body = object.getComponent<engine::RigidBody>()) {
            car.drift = body->linearVelocity();
            car.speed = car.drift.length();
        }
        car.radius = car.box.half.length();
        traffic_.push_back(car);
    }
    zonesNow_.clear();
    for (const TrafficCar& car : traffic_)
        if (car.road) zonesNow_.push_back(zoneOf(*car.road));
    const int checks = static_cast<int>(kHorizon / frame_) / kCheckEvery;
    trafficAhead_.assign(checks, std::vector<Ahead>(traffic_.size()));
    taxiAheadFrom_ = follower_->distanceTravelled;
    const float reachable = controller_->getMaxSpeed() * static_cast<float>(kHorizon) + 1.0f;
    taxiAhead_.assign(static_cast<std::size_t>(reachable / 0.05f) + 1, Ahead{});
}

const Box& Driver::carAhead(std::size_t check, std::size_t car) const {
    Ahead& ahead = trafficAhead_[check][car];
    if (!ahead.known) {
        ahead.box = trafficAt(traffic_[car], (check + 1) * kCheckEvery * frame_);
        ahead.known = true;
    }
    return ahead.box;
}

Box Driver::trafficAt(const TrafficCar& car, double seconds) const {
    Box box = car.box;
    if (car.road) {
        const float distance =
            car.follower->distanceTravelled + car.follower->speed * static_cast<float>(seconds);
        const engine::PathPose pose = car.road->poseAtDistance(distance, car.follower->endOfPathMode);
        // Keep the collider's offset from the object's origin, turned with the car.
        const Vec2 offset =
            engine::rotate(car.box.center - car.object->position().xy(), pose.rotation - car.box.rotation);
        box.center = pose.point + offset;
        box.rotation = pose.rotation;
    } else {
        box.center = box.center + car.drift * static_cast<float>(std::min(seconds, 0.5));
    }
    return box;
}

Box Driver::taxiAt(float distance) const {
    constexpr float kStep = 0.05f;
    const float slot = std::round((distance - taxiAheadFrom_) / kStep);
    if (slot >= 0 && slot < static_cast<float>(taxiAhead_.size())) {
        Ahead& ahead = taxiAhead_[static_cast<std::size_t>(slot)];
        if (!ahead.known) {
            const float at = taxiAheadFrom_ + slot * kStep;
            const engine::PathPose pose = follower_->path->poseAtDistance(at, follower_->endOfPathMode);
            ahead = {true, {pose.point, pose.rotation, taxiHalf_}};
        }
        return ahead.box;
    }
    const engine::PathPose pose = follower_->path->poseAtDistance(distance, follower_->endOfPathMode);
    return {pose.point, pose.rotation, taxiHalf_};
}

const Driver::Zone& Driver::zoneOf(const engine::BezierPath& lane) {
    for (const auto& [known, zone] : zones_)
        if (known == &lane) return zone;
    // A car on the lane, as wide as the widest traffic, at every half metre of it, against the taxi
    // at every half metre of its road.
    Zone zone;
    const engine::BezierPath& road = *follower_->path;
    std::vector<Box> laneBoxes;
    for (float d = 0; d <= lane.length(); d += 0.5f) {
        const engine::PathPose pose = lane.poseAtDistance(d, engine::EndOfPathMode::stop);
        laneBoxes.push_back({pose.point, pose.rotation, {0.6f, 0.3f}});
    }
    for (float d = 0; d <= road.length(); d += 0.5f) {
        const Box taxi = taxiAt(d);
        for (const Box& car : laneBoxes) {
            if (boxGap(taxi, car) >= kSafetyGap) continue;
            if (zone.to < zone.from) zone.from = d;
            zone.to = d;
            break;
        }
    }
    zones_.push_back({&lane, zone});
    return zones_.back().second;
}

// A taxi left crawling inside a lane's way at the end of a prediction cannot get out before the
// next car whatever it does then: a plan that ends so is no safe plan.
bool Driver::strandedAt(float distance, float speed) const {
    if (speed >= kEscapeSpeed) return false;
    for (const Zone& zone : zonesNow_)
        if (distance >= zone.from && distance <= zone.to) return true;
    return false;
}

float Driver::stopDistanceAhead() const {
    const float now = follower_->distanceTravelled;
    float nearest = kFar;
    for (const auto& [station, stop] : stationStops_)
        if (station->isActive && stop > now + 0.01f) nearest = std::min(nearest, stop);
    return nearest;
}

Driver::Outcome Driver::predict(const Plan& plan) const {
    Outcome outcome;
    const moltrip::CarSpeeds speeds = controller_->speeds();
    float speed = controller_->currentSpeed;
    float distance = follower_->distanceTravelled;
    const float stopAt = stopDistanceAhead();
    // Stopped at a station: the question is how to leave it, so the prediction leaves now.
    bool stopped = false;
    const int frames = static_cast<int>(kHorizon / frame_);
    for (int i = 1; i <= frames; ++i) {
        const double t = (i - 1) * frame_;
        const bool hold = t >= plan.holdFrom && t < plan.holdUntil;
        if (!stopped) {
            speed = moltrip::nextSpeed(
                hold ? moltrip::DriveState::accelerate : moltrip::DriveState::decelerate, speed, speeds);
            distance += speed * static_cast<float>(frame_);
            if (distance >= stopAt) distance = stopAt, stopped = true;
        }
        if (i % kCheckEvery != 0) continue;
        const std::size_t check = i / kCheckEvery - 1;
        if (check >= trafficAhead_.size()) break;
        const Box taxi = taxiAt(distance);
        const float taxiRadius = taxi.half.length();
        for (std::size_t c = 0; c < traffic_.size(); ++c) {
            // A car that cannot have come within reach by then needs no exact look.
            const TrafficCar& near = traffic_[c];
            const float reach = near.speed * static_cast<float>(i * frame_) + near.radius + taxiRadius + 2.0f;
            if ((taxi.center - near.box.center).length() > reach) continue;
            const float gap = boxGap(taxi, carAhead(check, c));
            outcome.closest = std::min(outcome.closest, gap);
            if (gap < kSafetyGap && outcome.firstDanger > t) outcome.firstDanger = i * frame_;
        }
    }
    outcome.progress = distance;
    if (!stopped && outcome.firstDanger > kHorizon && strandedAt(distance, speed))
        outcome.firstDanger = kHorizon;
    return outcome;
}

bool Driver::wantsHold() {
    if (!findTaxi()) return false;
    gatherTraffic();
    return bestPlanHolds(plans_, kHorizon, [&](const Plan& plan) { return predict(plan); });
}

float Driver::closestGapNow() {
    if (!findTaxi()) return kFar;
    Box taxi;
    if (!solidBox(controller_->object(), taxi)) return kFar;
    float closest = kFar;
    for (const engine::Ref<engine::PathFollower>& vehicle : vehicles()) {
        Box car;
        if (vehicle && solidBox(vehicle->object(), car)) closest = std::min(closest, boxGap(taxi, car));
    }
    return closest;
}

}  // namespace autoplay
