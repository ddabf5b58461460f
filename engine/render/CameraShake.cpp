/*
 * Asks the main camera for one shake whenever the component is enabled, weakened by the distance
 * between the two objects in x and y.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraShake::describe(TypeBuilder<CameraShake>& type) {
    type.field("strength", &CameraShake::strength, atLeast(0))
        .field("seconds", &CameraShake::seconds, atLeast(0))
        .field("reach", &CameraShake::reach, atLeast(0));
}

void CameraShake::onEnable() {
    Camera* camera = Camera::main(world());
    if (!camera || reach <= 0) return;
    const Vec2 here = object().worldPlacement().position.xy();
    const Vec2 eye = camera->object().worldPlacement().position.xy();
    // With reach 12, a distance of 3 gives 0.75; beyond 12 the clamp gives 0, which Camera::shake
    // ignores.
    const float nearness = std::clamp(1.0f - (here - eye).length() / reach, 0.0f, 1.0f);
    camera->shake(strength * nearness, seconds);
}

}  // namespace engine
