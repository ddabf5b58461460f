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
    object().setPose(pose.point, pose.rotation);
}

}  // namespace engine
