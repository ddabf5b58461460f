#pragma once
// A picture in the user interface, or a plain panel: with a sprite it shows the sprite tinted by
// `color` over its rectangle; without one it fills its rectangle with `color`, corners rounded by
// `cornerRadius`, so panels look finished without art. A button on the same object tints it by
// its press state.

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

class Image : public UiGraphic {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color{1, 1, 1, 1};     // the tint of the sprite, or the panel's fill
    bool preserveAspect = true;  // a sprite keeps its shape, fitted inside the rectangle
    float cornerRadius = 0;      // panels: reference pixels
    float outlineWidth = 0;      // panels: a border inside the rectangle, reference pixels; 0 for none
    Color outlineColor{0, 0, 0, 0.35f};
    bool blocksInput = true;  // a press on it does not reach what lies behind

    static void describe(TypeBuilder<Image>& type);

    void drawUi(const UiDrawContext& context, const UiNode& node) override;
    bool blocksPointer() const override { return blocksInput; }
};

}  // namespace engine
