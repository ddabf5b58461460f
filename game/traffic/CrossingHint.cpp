#include "game/traffic/CrossingHint.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/store/KeyValueStore.h"
#include "game/driving/PlayerController.h"
#include "game/levels/SavedKeys.h"
#include "game/traffic/CarSpawner.h"

namespace moltrip {
namespace {

float distanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a, ap = p - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    const float t =
        lengthSquared > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSquared, 0.0f, 1.0f) : 0;
    return (p - (a + ab * t)).length();
}

}  // namespace

void CrossingHint::describe(engine::TypeBuilder<CrossingHint>& type) {
    type.field("hint", &CrossingHint::hint, engine::required)
        .field("showAhead", &CrossingHint::showAhead, engine::atLeast(0));
}

void CrossingHint::onStart() {
    show(false);
    if (world().service<engine::KeyValueStore>().readInt(keys::kCrossingHintSeen, 0) != 0) {
        setEnabled(false);  // learnt in an earlier run
        return;
    }
    player = engine::refTo(world().findFirst<PlayerController>());
    if (player) follower = engine::refTo(player->getComponent<engine::PathFollower>());
    if (!follower) setEnabled(false);
}

float CrossingHint::crossingDistance() {
    if (crossingKnown_) return crossingAt_;
    // The taxi's follower takes its road when it starts, so the road is looked at from the first frame on.
    const engine::BezierPath* road = follower ? follower->path.get() : nullptr;
    if (!road) return -1;
    crossingKnown_ = true;
    crossingAt_ = -1;
    std::vector<std::vector<engine::Vec2>> lanes;
    for (const CarSpawner* spawner : world().findAll<CarSpawner>())
        if (spawner->path) lanes.push_back(spawner->path->worldPolyline());
    for (float d = 0; d <= road->length() && crossingAt_ < 0; d += 0.25f) {
        const engine::Vec2 p = road->pointAtDistance(d, follower->endOfPathMode);
        for (const auto& lane : lanes)
            for (std::size_t i = 1; i < lane.size() && crossingAt_ < 0; ++i)
                if (distanceToSegment(p, lane[i - 1], lane[i]) < kCrossingReach) crossingAt_ = d;
    }
    return crossingAt_;
}

void CrossingHint::onUpdate() {
    const float crossing = crossingDistance();
    if (crossing < 0) return;
    const bool showing = hint->activeSelf();
    if (showing && !player->isAccelerating) {
        // Let go with the hint up: the lesson is taken.
        show(false);
        world().service<engine::KeyValueStore>().writeInt(keys::kCrossingHintSeen, 1);
        setEnabled(false);
        return;
    }
    const float along = follower->distanceTravelled;
    const bool near = along >= crossing - showAhead && along <= crossing;
    // Shown while the player holds towards the crossing; a station stop on the way keeps it up.
    const bool holding = player->state == PlayerController::State::accelerate ||
                         (showing && player->state == PlayerController::State::stop);
    show(near && holding && follower->enabled());
}

void CrossingHint::show(bool shown) {
    if (hint->activeSelf() != shown) hint->setActive(shown);
}

}  // namespace moltrip
