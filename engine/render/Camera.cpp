/*
 * Maps between world units and reference pixels, and jolts that mapping while a shake runs. A
 * shake is stored as strength and time left, which onUpdate turns into an offset. worldToReference
 * includes the offset and referenceToWorld inverts the same map, so both directions agree during a
 * shake.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Viewport.h"

namespace engine {

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("orthographicSize", &Camera::orthographicSize)
        .field("background", &Camera::background)
        .field("focus", &Camera::focus);
}

void Camera::shake(float strength, float seconds) {
    if (seconds <= 0 || strength <= 0) return;
    // The running shake is weighed by its time left: 0.4 at half time counts as 0.2, so a new 0.3
    // replaces it and a new 0.1 is ignored.
    const float running = shakeSeconds_ > 0 ? shakeStrength_ * shakeLeft_ / shakeSeconds_ : 0;
    if (strength < running) return;
    shakeStrength_ = strength;
    shakeSeconds_ = seconds;
    shakeLeft_ = seconds;
}

void Camera::onUpdate() {
    if (shakeLeft_ <= 0) {
        shakeOffset_ = {0, 0};
        return;
    }
    shakeLeft_ = std::max(0.0f, shakeLeft_ - world().deltaTime());
    const float fade = shakeLeft_ / shakeSeconds_;
    // Sines of unrelated rates rather than random numbers: the game's random sequence stays the
    // game's, so a run replays the same with or without shakes.
    const auto t = static_cast<float>(world().time());
    // Each sum peaks at 1.5, so the division keeps either axis within shakeStrength_. The fade is
    // squared: at half time a quarter remains.
    shakeOffset_ = Vec2{std::sin(t * 83.0f) + 0.5f * std::sin(t * 131.0f),
                        std::cos(t * 97.0f) + 0.5f * std::cos(t * 149.0f)} *
                   (shakeStrength_ * fade * fade / 1.5f);
}

Camera* Camera::main(const World& world) {
    return world.findFirst<Camera>([](const Camera& camera) { return camera.enabled(); });
}

// By default 640 / 14.222 gives 45 pixels per unit; the floor prevents division by zero.
float Camera::pixelsPerUnit() const { return kReferenceHeight * 0.5f / std::max(orthographicSize, 1e-4f); }

Vec2 Camera::viewSize(Vec2 area) const {
    const float ppu = pixelsPerUnit();
    return {area.x / ppu, area.y / ppu};
}

Affine Camera::worldToReference(Vec2 area) const {
    const Placement p = attached() ? object().worldPlacement() : Placement{};
    const float ppu = pixelsPerUnit();
    // Applied from the right: move the eye to the origin, undo its turn, scale with y flipped,
    // then shift to the focus point.
    return Affine::translation({area.x * focus.x, area.y * focus.y}) * Affine::scaling({ppu, -ppu}) *
           Affine::rotation(-p.rotation) *
           Affine::translation({-p.position.x - shakeOffset_.x, -p.position.y - shakeOffset_.y});
}

Vec2 Camera::screenArea() const {
    if (attached()) return engine::screenArea(world());
    return {static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
}

Vec3 Camera::referenceToWorld(Vec2 reference, Vec2 area) const {
    const Vec2 w = worldToReference(area).inverse().apply(reference);
    return {w.x, w.y, 0};
}

}  // namespace engine
