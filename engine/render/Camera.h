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
    // Half the height of the view in world units on the 720 x 1280 reference area. It sets the
    // scale: a larger area (a taller or a wider screen) shows more of the world at the same scale.
    // The default shows 16 world units across the reference area (16 x 28.44).
    float orthographicSize = 14.2222222f;
    // What the view shows where nothing is drawn.
    Color background{0.486f, 0.796f, 0.384f, 1.0f};  // grass, #7CCB62
    // Where the camera's own position sits in its view, as fractions of the view's width and height
    // from its top-left corner (0..1 each, of whatever area the screen shows): (0.5, 0.5) is the middle;
    // (0.5, 0.7) puts what the camera stands over low in the view, so more of the view lies ahead of it.
    Vec2 focus{0.5f, 0.5f};
    // A shake: the view jolts by up to `strength` world units, fading out over `seconds` of game time.
    // A new shake replaces a weaker one still running.
    void shake(float strength, float seconds);

    static void describe(TypeBuilder<Camera>& type);

  protected:
    void onUpdate() override;

  public:
    static Camera* main(const World& world);

    // Reference pixels per world unit.
    float pixelsPerUnit() const;
    // The view's size in world units, on an area of the screen of this size in reference pixels
    // (Viewport::area()).
    Vec2 viewSize(Vec2 area) const;
    // World units to reference pixels (origin top-left, y down) on an area of that size.
    Affine worldToReference(Vec2 area) const;
    Vec2 worldToReference(Vec3 world, Vec2 area) const { return worldToReference(area).apply(world.xy()); }
    // A reference pixel to the world point under it (z 0).
    Vec3 referenceToWorld(Vec2 reference, Vec2 area) const;
    // The same on the area the screen shows now (screenArea).
    Vec2 screenArea() const;
    Affine worldToReference() const { return worldToReference(screenArea()); }
    Vec2 worldToReference(Vec3 world) const { return worldToReference(world, screenArea()); }
    Vec3 referenceToWorld(Vec2 reference) const { return referenceToWorld(reference, screenArea()); }
    // The shake's displacement of the view this frame, world units.
    Vec2 shakeOffset() const { return shakeOffset_; }

  private:
    float shakeStrength_ = 0;
    float shakeSeconds_ = 0;
    float shakeLeft_ = 0;
    Vec2 shakeOffset_{0, 0};
};

}  // namespace engine
