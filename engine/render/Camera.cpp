#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Viewport.h"

namespace engine {

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background);
}

Camera* Camera::main(const World& world) {
    for (Camera* camera : world.findAll<Camera>())
        if (camera->enabled()) return camera;
    return nullptr;
}

float Camera::pixelsPerUnit() const { return kReferenceHeight * 0.5f / std::max(orthographicSize, 1e-4f); }

Vec2 Camera::viewSize() const {
    const float ppu = pixelsPerUnit();
    return {kReferenceWidth / ppu, kReferenceHeight / ppu};
}

Affine Camera::worldToReference() const {
    const Placement p = attached() ? object().worldPlacement() : Placement{};
    const float ppu = pixelsPerUnit();
    return Affine::translation({kReferenceWidth * 0.5f, kReferenceHeight * 0.5f}) *
           Affine::scaling({ppu, -ppu}) * Affine::rotation(-p.rotation) *
           Affine::translation({-p.position.x, -p.position.y});
}

Vec3 Camera::referenceToWorld(Vec2 reference) const {
    const Vec2 w = worldToReference().inverse().apply(reference);
    return {w.x, w.y, 0};
}

}  // namespace engine
