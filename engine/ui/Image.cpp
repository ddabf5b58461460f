/*
 * Draws a sprite or a rounded panel in the element's rectangle, its colour multiplied by the tint
 * of a button on the same object and by the node's opacity.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Painter.h"
#include "engine/ui/Button.h"

namespace engine {

void Image::describe(TypeBuilder<Image>& type) {
    type.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("preserveAspect", &Image::preserveAspect)
        .field("cornerRadius", &Image::cornerRadius)
        .field("outlineWidth", &Image::outlineWidth)
        .field("outlineColor", &Image::outlineColor)
        .field("blocksInput", &Image::blocksInput);
}

void Image::drawUi(const UiDrawContext& context, const UiNode& node) {
    Color tint = color;
    if (const auto* button = getComponent<Button>()) {
        const Color t = button->tint();
        tint = {tint.r * t.r, tint.g * t.g, tint.b * t.b, tint.a * t.a};
    }
    tint.a *= node.opacity;
    // Tested before the panel branch, so a panel whose fill has alpha 0 draws no outline either.
    if (tint.a <= 0 || node.size.x <= 0 || node.size.y <= 0) return;
    Painter& painter = context.painter;
    if (!sprite) {
        painter.roundedRect(node.toOutput, node.size, cornerRadius, tint);
        Color edge = outlineColor;
        // The outline fades with the element but does not take the button's tint.
        edge.a *= node.opacity;
        painter.roundedRectOutline(node.toOutput, node.size, cornerRadius, outlineWidth, edge);
        return;
    }
    Vec2 size = node.size;
    if (preserveAspect) {
        const Vec2 natural = sprite->pixelSize();
        // The smaller ratio fits both sides: a 200 x 100 sprite in a 100 x 100 rectangle gets
        // min(0.5, 1) and is drawn 100 x 50.
        const float fit = std::min(size.x / natural.x, size.y / natural.y);
        size = natural * fit;
    }
    const float scale = node.toOutput.uniformScale();
    if (size.x * scale < 0.25f || size.y * scale < 0.25f) return;
    // The texture is asked for in output pixels, while the quad below stays in reference pixels
    // because its transform applies the scale.
    SDL_Texture* texture = painter.spriteTexture(*sprite, size.x * scale, size.y * scale);
    painter.image(texture, node.toOutput, size, tint);
}

}  // namespace engine
