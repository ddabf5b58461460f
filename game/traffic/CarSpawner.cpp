#include "game/traffic/CarSpawner.h"

#include "engine/core/World.h"
#include "engine/paths/PathFollower.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Animator.h"
#include "game/traffic/DisableFollowerOnCrash.h"
#include "game/traffic/TrafficWarnings.h"

namespace moltrip {

void CarSpawner::describe(engine::TypeBuilder<CarSpawner>& type) {
    type.field("spawnRate", &CarSpawner::spawnRate)
        .field("carTemplates", &CarSpawner::carTemplates, engine::required)
        .field("path", &CarSpawner::path, engine::required);
}

void CarSpawner::onStart() {
    warnings_ = engine::refTo(world().findFirst<TrafficWarnings>());
    // The first car of a kind would otherwise make its picture in the frame it drives into view,
    // and its first crash the pictures of the burst in the frames it grows.
    if (auto* render = world().system<engine::RenderSystem>())
        for (const auto& car : carTemplates) {
            if (!car) continue;
            render->prepare(world(), car->root());
            if (const auto* crash = car->root().getComponent<DisableFollowerOnCrash>();
                crash && crash->collisionEffect)
                engine::prepareAnimatedPictures(world(), crash->collisionEffect->root());
        }
}

void CarSpawner::onUpdate() {
    timer += world().deltaTime();
    if (timer < spawnRate) return;
    // A spawner without templates is a scene error the level checker names; it makes nothing
    // rather than picking from an empty list.
    if (!carTemplates.empty()) {
        const auto& chosen = world().random().pick(carTemplates);
        if (chosen) {
            engine::Object& car =
                engine::instantiate(world(), *chosen, object().worldPlacement().position, 0);
            // The copy's follower has not started yet, so it keeps this road and drives it from its
            // start at its first advance.
            if (auto* follower = car.getComponent<engine::PathFollower>()) {
                follower->path = path;
                if (TrafficWarnings* warnings = warnings_.get()) warnings->watch(*follower);
            }
        }
    }
    timer = 0;  // time beyond the wait is dropped
    spawnRate = world().random().range(kMinGap, kMaxGap);
}

}  // namespace moltrip
