/*
 * Measures, frame by frame, how long a cross-traffic car had been in view or marked when it
 * reached a crossing the taxi might share with it. The work waits until the taxi, its path and the
 * markers exist; then each frame moves the cars past their lanes' crossings and appends a lead for
 * an arrival that counts. The timers live in cars_ between frames, so gaps in the calls would
 * falsify them.
 */
#include "tools/autoplay/WarningLeads.h"

#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/Camera.h"
#include "game/driving/PlayerController.h"
#include "game/traffic/TrafficWarnings.h"

namespace autoplay {

// Tried again each frame until all parts are found; taxiFollower_ is stored only then, so a set
// pointer also means route_ is ready.
bool WarningLeads::findTaxi() {
    if (taxiFollower_) return true;
    taxi_ = world_.findFirst<moltrip::PlayerController>();
    warnings_ = world_.findFirst<moltrip::TrafficWarnings>();
    engine::PathFollower* follower = taxi_ ? taxi_->getComponent<engine::PathFollower>() : nullptr;
    if (!follower || !follower->path || !warnings_) return false;
    taxiFollower_ = follower;
    route_ = moltrip::RouteLine(*follower->path);
    return true;
}

const std::vector<moltrip::RouteCrossing>& WarningLeads::crossingsOf(const engine::BezierPath& lane) {
    auto it = lanes_.find(&lane);
    if (it == lanes_.end())
        it = lanes_.emplace(&lane, route_.crossingsOf(lane, moltrip::TrafficWarnings::kRouteReach)).first;
    return it->second;
}

void WarningLeads::observe(bool counting) {
    if (!findTaxi()) return;
    const engine::Camera* camera = engine::Camera::main(world_);
    if (!camera) return;
    const double now = world_.time();
    const float taxiAt = taxiFollower_->distanceTravelled;
    const float reach = taxi_->getMaxSpeed() * kMeetSeconds;

    // Every car on a road other than the taxi's; a crashed one has left its road and goes.
    std::map<const engine::PathFollower*, Car> still;
    for (engine::PathFollower* follower : world_.findAll<engine::PathFollower>()) {
        if (follower == taxiFollower_ || !follower->enabled() || !follower->path) continue;
        auto found = cars_.find(follower);
        Car car =
            found != cars_.end() && found->second.follower ? found->second : Car{engine::refTo(*follower)};
        const auto& crossings = crossingsOf(*follower->path);
        const engine::Vec2 at = follower->object().position().xy();
        // One frame can carry a car over several crossings. The index moves on even for arrivals
        // that don't count, so a crossing is judged once per car.
        while (car.next < crossings.size() && follower->distanceTravelled >= crossings[car.next].laneAt) {
            const moltrip::RouteCrossing& c = crossings[car.next++];
            // A car made already in reach of the road (its spawner on it) never came towards it.
            if (!counting || c.laneAt <= 0 || follower->distanceTravelled - c.laneAt > follower->speed * 0.1f)
                continue;
            if (taxiAt > c.routeTo || c.routeFrom - taxiAt > reach) continue;
            leads_.push_back({car.knownSince < 0 ? 0 : now - car.knownSince,
                              car.screenSince < 0 ? 0 : now - car.screenSince});
        }
        // This frame's look comes after: the car that has just reached the road is no longer marked.
        const bool onScreen = warnings_->inView(*camera, at);
        const bool known = onScreen || warnings_->marks(follower->object());
        // Seen from 3.0 s and arriving at 5.5 s gives 2.5 s; one unseen frame resets the start to
        // -1.
        car.knownSince = known ? (car.knownSince < 0 ? now : car.knownSince) : -1;
        car.screenSince = onScreen ? (car.screenSince < 0 ? now : car.screenSince) : -1;
        still.emplace(follower, car);
    }
    cars_ = std::move(still);
}

}  // namespace autoplay
