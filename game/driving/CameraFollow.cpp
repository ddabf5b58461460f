/*
 * After each frame's updates, the camera closes part of the gap to the target's position plus a
 * fixed offset while follow is set. The won and lost events clear that flag; start and the
 * continued event set it, so a continued run glides on from where the camera stopped.
 */
#include "game/driving/CameraFollow.h"

#include "game/levels/GameManager.h"

namespace moltrip {

void CameraFollow::describe(engine::TypeBuilder<CameraFollow>& type) {
    type.field("target", &CameraFollow::target, engine::required)
        .field("smoothness", &CameraFollow::smoothness, engine::between(0, 1));
}

void CameraFollow::StopFollowing() { follow = false; }

void CameraFollow::onStart() { follow = true; }

void CameraFollow::onEnable() {
    GameManager::PlayerLostEvent.add(this, [this] { StopFollowing(); });
    GameManager::PlayerWonEvent.add(this, [this] { StopFollowing(); });
    GameManager::PlayerContinuedEvent.add(this, [this] { follow = true; });
}

void CameraFollow::onDisable() {
    GameManager::PlayerLostEvent.remove(this);
    GameManager::PlayerWonEvent.remove(this);
    GameManager::PlayerContinuedEvent.remove(this);
}

void CameraFollow::onLateUpdate() {
    if (!follow) return;
    // With smoothness 0.1, a gap of 10 units shrinks to 9, then 8.1.
    const engine::Vec3 goal = target->position() + offset;
    // Counted in frames, not seconds: each frame closes the same fraction of the gap.
    object().setPosition(engine::lerp(object().position(), goal, smoothness));
}

}  // namespace moltrip
