#include "game/traffic/ClearWreck.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace moltrip {

void ClearWreck::describe(engine::TypeBuilder<ClearWreck>& type) {
    type.field("clearAfter", &ClearWreck::clearAfter, engine::atLeast(0))
        .field("fadeFor", &ClearWreck::fadeFor, engine::atLeast(0))
        .delayedCall("Fade", &ClearWreck::Fade);
}

void ClearWreck::onCollisionBegin(const engine::Collision&) {
    if (crashed()) return;  // later collisions are plain physics
    crashedAt_ = world().time();
    world().remove(object(), clearAfter);
    // Nothing runs for the wreck until its fade begins: a repeating call with no interval comes once
    // a frame.
    invokeRepeating("Fade", std::max(0.0f, clearAfter - fadeFor), 0);
}

void ClearWreck::Fade() {
    if (!fading_) {
        fading_ = true;
        // What is vanishing no longer stands in anyone's way: the colliders go with the fade's start.
        object().visitTree([](engine::Object& part) {
            for (engine::Collider* collider : part.getComponents<engine::Collider>())
                collider->setEnabled(false);
            return true;
        });
    }
    const double left = crashedAt_ + clearAfter - world().time();
    const float opacity = fadeFor > 0 ? std::clamp(static_cast<float>(left / fadeFor), 0.0f, 1.0f) : 0.0f;
    for (engine::SpriteRenderer* sprite : object().getComponents<engine::SpriteRenderer>())
        sprite->color.a = opacity;
}

}  // namespace moltrip
