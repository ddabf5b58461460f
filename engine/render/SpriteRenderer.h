#pragma once
// Draws a sprite centred on its object, with the object's world position, rotation and scale.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class SpriteRenderer : public Drawable {
  public:
    std::shared_ptr<const Sprite> sprite;  // nothing is drawn without one
    Color color{1, 1, 1, 1};               // multiplies the picture's colours; alpha 0..1
    bool flipX = false;                    // mirrors left and right
    bool flipY = false;                    // mirrors top and bottom
    int sortingOrder = 0;                  // higher draws over lower
    // Size in world units before the object's scale; [0, 0] takes the sprite's own size.
    Vec2 size{0, 0};

    static void describe(TypeBuilder<SpriteRenderer>& type);

    // The drawn size in world units, before the object's scale.
    Vec2 drawnSize() const;
    // The size of its picture in output pixels, where it stands, through the camera's map.
    Vec2 outputSize(const Affine& worldToOutput) const;

    int drawSortingOrder() const noexcept override { return sortingOrder; }
    void draw(const DrawContext& context) override;
    bool mayShow(const DrawContext& context) const noexcept override;

  protected:
    // Asks the render system to make its picture ahead (RenderSystem::prepare).
    void onStart() override;
};

}  // namespace engine
