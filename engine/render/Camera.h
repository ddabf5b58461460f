#pragma once
// An orthographic camera. It looks at the world from its object's world position and turns with
// its object's rotation; its scale is ignored. The first active and enabled camera in creation
// order is the main camera, the one the frame is drawn through.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Affine.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    // Half the height of the view in world units. The default shows 16 world units across the
    // portrait reference area (16 x 28.44).
    float orthographicSize = 14.2222222f;
    // What the view shows where nothing is drawn.
    Color background{0.486f, 0.796f, 0.384f, 1.0f};  // grass, #7CCB62

    static void describe(TypeBuilder<Camera>& type);

    static Camera* main(const World& world);

    // Reference pixels per world unit.
    float pixelsPerUnit() const;
    // The view's size in world units.
    Vec2 viewSize() const;
    // World units to reference pixels (origin top-left, y down).
    Affine worldToReference() const;
    Vec2 worldToReference(Vec3 world) const { return worldToReference().apply(world.xy()); }
    // A reference pixel to the world point under it (z 0).
    Vec3 referenceToWorld(Vec2 reference) const;
};

}  // namespace engine
