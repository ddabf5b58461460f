#include "engine/paths/PathFollower.h"

#include "engine/core/World.h"

namespace engine {

void PathFollower::describe(TypeBuilder<PathFollower>& type) {
    type.field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("endOfPathMode", &PathFollower::endOfPathMode);
}

void PathFollower::onStart() {
    // A path given before the start (by the scene, or by a spawner that placed a copy) stays.
    if (path) return;
    const FallbackPath* fallback = world().findService<FallbackPath>();
    if (!fallback || fallback->tag.empty()) return;
    if (Object* road = world().findWithTag(fallback->tag)) path = refTo(road->getComponent<BezierPath>());
}

void PathFollower::onUpdate() {
    const BezierPath* road = path.get();
    if (!road) return;
    distanceTravelled += speed * world().deltaTime();
    const PathPose pose = road->poseAtDistance(distanceTravelled, endOfPathMode);
    Object& self = object();
    Placement placement = self.worldPlacement();
    placement.position.x = pose.point.x;
    placement.position.y = pose.point.y;
    placement.rotation = pose.rotation;
    self.setWorldPlacement(placement);
}

}  // namespace engine
