#include "game/traffic/CrossingHint.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/paths/BezierPath.h"
#include "engine/paths/PathFollower.h"
#include "engine/store/KeyValueStore.h"
#include "game/driving/PlayerController.h"
#include "game/levels/SavedKeys.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/RouteCrossings.h"

namespace moltrip {

void CrossingHint::describe(engine::TypeBuilder<CrossingHint>& type) {
    type.field("hint", &CrossingHint::hint, engine::required)
        .field("showAhead", &CrossingHint::showAhead, engine::atLeast(0));
}

void CrossingHint::onStart() {
    show(false);
    startedAt_ = world().time();
    player = engine::refTo(world().findFirst<PlayerController>());
    if (player) follower = engine::refTo(player->getComponent<engine::PathFollower>());
    const bool learnt = world().service<engine::KeyValueStore>().readInt(keys::kCrossingHintSeen, 0) != 0;
    if (!follower || learnt) setEnabled(false);
}

const std::vector<CrossingHint::Crossing>& CrossingHint::crossings() {
    if (crossingsKnown_) return crossings_;
    // The taxi's follower takes its road when it starts, so the road is looked at from the first frame
    // on; the spawners' waits are read then too, while each still holds the scene's first-car delay.
    const engine::BezierPath* road = follower ? follower->path.get() : nullptr;
    if (!road) return crossings_;
    crossingsKnown_ = true;
    const RouteLine route(*road);
    for (const CarSpawner* spawner : world().findAll<CarSpawner>()) {
        if (!spawner->path) continue;
        for (const RouteCrossing& c : route.crossingsOf(*spawner->path, kCrossingReach))
            crossings_.push_back({c.routeFrom, c.routeTo, spawner->spawnRate});
    }
    std::sort(crossings_.begin(), crossings_.end(),
              [](const Crossing& a, const Crossing& b) { return a.routeAt < b.routeAt; });
    return crossings_;
}

const CrossingHint::Crossing* CrossingHint::nextLiveCrossing() {
    const float along = follower->distanceTravelled;
    const double elapsed = world().time() - startedAt_;
    for (const Crossing& c : crossings())
        if (c.routeTo >= along && elapsed >= c.quietFor) return &c;
    return nullptr;
}

void CrossingHint::onUpdate() {
    const bool showing = hint->activeSelf();
    if (showing && !player->isAccelerating) {
        // Let go with the hint up: the lesson is taken.
        show(false);
        world().service<engine::KeyValueStore>().writeInt(keys::kCrossingHintSeen, 1);
        setEnabled(false);
        return;
    }
    const Crossing* crossing = nextLiveCrossing();
    const float along = follower->distanceTravelled;
    const bool near = crossing && along >= crossing->routeAt - showAhead && along <= crossing->routeAt;
    // Shown while the player holds towards the crossing; a station stop on the way keeps it up.
    const bool holding = player->state == PlayerController::State::accelerate ||
                         (showing && player->state == PlayerController::State::stop);
    show(near && holding && follower->enabled());
}

void CrossingHint::show(bool shown) {
    if (hint->activeSelf() != shown) hint->setActive(shown);
}

}  // namespace moltrip
